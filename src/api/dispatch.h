#pragma once

#include <functional>
#include <memory>
#include <string>

#include "api/json.h"

namespace vorna {

// How a command call ends, handed to the bridge exactly once.
struct CommandReply {
    // true: `json` is the success value and resolves the page's promise with its parsed value.
    // false: `json` is the failure value and rejects the promise with it (always a JSON string
    // holding one sentence for the user, or the decoding text naming the argument and command).
    bool success = false;
    // Compact JSON text.
    std::string json;
    // A success whose value text is byte for byte the call's `held` text; `json` stays empty.
    bool held = false;
};

// The text of a command's last successful answer that the caller still holds.
using HeldText = std::shared_ptr<const std::string>;

// Called once per call that reached a command, from one of the runtime's worker threads (not
// the main thread): the bridge must hand the reply over to its own thread.
using CommandAnswer = std::function<void(CommandReply reply)>;

// One call of the page's bridge: what the bridge hands `dispatch_command`.
struct CommandCall {
    // The command name exactly as the page sent it.
    std::string name;
    // The arguments object the page passed, as the bridge parsed it (an empty object when it passed none).
    Json args;
    // The one-time answer of the call.
    CommandAnswer answer;
    // What the caller holds of this command's last answer (none: nothing). A command that reads
    // its answer as text answers `held` when the daemon's answer is that very text; the daemon
    // gets the same request either way.
    HeldText held;
};

// The application's handler for its own commands. Starts the named command as a task on the
// async runtime and returns true at once; the task answers the call later, exactly once.
// Returns false, without answering, when the name is none of the program's commands; the
// bridge then rejects the call with its own text naming the command. Never waits, never
// blocks, takes no lock.
bool dispatch_command(CommandCall call);

}  // namespace vorna
