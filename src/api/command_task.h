#pragma once

#include "api/dispatch.h"
#include "api/outcome.h"
#include "framework/runtime/runtime.h"

namespace vorna {

// What a call is answered with: the value as compact JSON text, or the sentence as a JSON string.
CommandReply command_reply(const ApiResult& result);
// The same for a value that comes as JSON text: the text goes on as it is.
CommandReply command_reply(ApiTextResult result);

// dispatch_command on a given runtime: starts the named command (a row of command_table) as a
// detached task there and returns true, or returns false for a name that is none of the seven.
bool start_command(runtime::Runtime& runtime, CommandCall call);

}  // namespace vorna
