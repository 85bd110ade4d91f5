/*
 * Runs a dispatched call as a detached coroutine. start_command finds the row and spawns
 * command_task, which awaits the row's run steps and hands the reply to the call's answer. The two
 * command_reply overloads shape tree results, text results and failure sentences as JSON text.
 */
#include "api/command_task.h"

#include <string>
#include <utility>

#include "api/command_table.h"
#include "api/json.h"
#include "framework/runtime/detached_task.h"
#include "framework/runtime/task.h"

namespace vorna {

namespace {

runtime::DetachedTask command_task(runtime::Runtime& runtime, const CommandRow& row, Json args, CommandAnswer answer,
                                   HeldText held) {
    // The arguments and the held text move into the row's task, so this frame keeps neither.
    auto command = row.run(runtime, row, std::move(args), std::move(held));
    CommandReply reply = co_await command;
    // With an empty answer function the reply is dropped, though the request has still run.
    if (answer) answer(std::move(reply));
}

}  // namespace

CommandReply command_reply(const ApiResult& result) {
    if (result) return CommandReply{true, write_compact_json(*result)};
    return CommandReply{false, write_compact_json(Json(result.error()))};
}

CommandReply command_reply(ApiTextResult result) {
    // A text result passes the daemon's text on unchanged, along with its held flag; on a held
    // success that text is empty.
    if (result) return CommandReply{true, std::move(result->text), result->held};
    return CommandReply{false, write_compact_json(Json(result.error()))};
}

bool start_command(runtime::Runtime& runtime, CommandCall call) {
    const CommandRow* row = find_command(call.name);
    // An unknown name returns false before anything is spawned, so the call's answer is never
    // invoked.
    if (row == nullptr) return false;
    runtime.spawn(command_task(runtime, *row, std::move(call.args), std::move(call.answer), std::move(call.held)));
    return true;
}

}  // namespace vorna
