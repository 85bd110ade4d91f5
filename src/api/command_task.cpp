#include "api/command_task.h"

#include <string>
#include <utility>

#include "api/command_args.h"
#include "api/commands.h"
#include "api/json.h"
#include "framework/runtime/detached_task.h"
#include "framework/runtime/task.h"

namespace vorna {

namespace {

using runtime::Runtime;
using runtime::Task;

template <class Args>
ApiResult decoding_failure(std::expected<Args, std::string>& decoded) {
    return std::unexpected(std::move(decoded.error()));
}

// Decodes the command's arguments (only for the commands that take any) and runs it.
Task<ApiResult> run_command(Runtime& runtime, CommandId id, std::string payload) {
    switch (id) {
        case CommandId::daemon_state: {
            auto command = daemon_state(runtime);
            co_return co_await command;
        }
        case CommandId::daemon_status: {
            auto command = daemon_status(runtime);
            co_return co_await command;
        }
        case CommandId::run_collector: {
            auto args = decode_run_collector_args(payload);
            if (!args) co_return decoding_failure(args);
            auto command = run_collector(runtime, std::move(*args));
            co_return co_await command;
        }
        case CommandId::answer_question: {
            auto args = decode_answer_question_args(payload);
            if (!args) co_return decoding_failure(args);
            auto command = answer_question(runtime, std::move(*args));
            co_return co_await command;
        }
        case CommandId::ask_vorna: {
            auto args = decode_ask_args(payload);
            if (!args) co_return decoding_failure(args);
            auto command = ask_vorna(runtime, std::move(*args));
            co_return co_await command;
        }
        case CommandId::score_coach: {
            auto command = score_coach(runtime);
            co_return co_await command;
        }
        case CommandId::decide_fix: {
            auto args = decode_decide_fix_args(payload);
            if (!args) co_return decoding_failure(args);
            auto command = decide_fix(runtime, std::move(*args));
            co_return co_await command;
        }
    }
    co_return ApiResult(std::unexpected(std::string("unknown command")));  // not reached: the enum is closed
}

runtime::DetachedTask command_task(Runtime& runtime, CommandId id, std::string payload, CommandAnswer answer) {
    auto command = run_command(runtime, id, std::move(payload));
    ApiResult result = co_await command;
    if (answer) answer(command_reply(result));
}

}  // namespace

CommandReply command_reply(const ApiResult& result) {
    if (result) return CommandReply{true, write_compact_json(*result)};
    return CommandReply{false, write_compact_json(Json(result.error()))};
}

bool start_command(Runtime& runtime, CommandCall call) {
    const auto id = match_command_name(call.name);
    if (!id) return false;
    runtime.spawn(command_task(runtime, *id, std::move(call.payload), std::move(call.answer)));
    return true;
}

}  // namespace vorna
