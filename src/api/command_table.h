#pragma once
// The seven commands the page may invoke, one row each: the name, the read time-out of the
// daemon request, and the steps (decode the arguments, check them, run the request). The name
// match, the command task and the tests all read this table; a new command is one row here and
// its own decoder, checks and request.

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "api/command_args.h"
#include "api/command_checks.h"
#include "api/command_requests.h"
#include "api/command_task.h"
#include "api/json.h"
#include "api/outcome.h"
#include "api/run_blocking.h"
#include "framework/runtime/runtime.h"
#include "framework/runtime/task.h"

namespace vorna {

struct CommandRow {
    std::string_view name;
    std::chrono::seconds read_timeout;
    // Decodes the arguments the bridge parsed (the text naming the argument and this row's name on
    // failure), applies the checks (the command's sentence on failure; nothing is sent then), runs
    // the request on the blocking pool with this row's read time-out. The checked arguments move
    // into the request; the task keeps no copy. Yields the call's reply. `held` reaches only a
    // request that takes it (the state's).
    runtime::Task<CommandReply> (*run)(runtime::Runtime& runtime, const CommandRow& row, Json args, HeldText held);
};

// A request's outcome for `args`, with the caller's held text when the request takes one.
template <auto request, typename Args>
auto run_request(const Args& args, std::chrono::seconds read_timeout, const HeldText& held) {
    if constexpr (std::is_invocable_v<decltype(request), const Args&, std::chrono::seconds, const HeldText&>) {
        return request(args, read_timeout, held);
    } else {
        return request(args, read_timeout);
    }
}

// One command's steps as a row's `run`.
template <auto decode, auto check, auto request>
runtime::Task<CommandReply> run_command_steps(runtime::Runtime& runtime, const CommandRow& row, Json args,
                                              HeldText held) {
    auto decoded = decode(row.name, args);
    if (!decoded) co_return command_reply(ApiResult(std::unexpected(std::move(decoded.error()))));
    auto checked = check(std::move(*decoded));
    if (!checked) co_return command_reply(ApiResult(std::unexpected(std::move(checked.error()))));
    // the request gives the value as a tree (ApiResult) or, for the state, as text (ApiTextResult)
    const std::chrono::seconds read_timeout = row.read_timeout;
    using Result = decltype(run_request<request>(*checked, read_timeout, held));
    auto work = run_blocking(
        runtime, std::function<Result()>([request_args = std::move(*checked), read_timeout, held = std::move(held)] {
            return run_request<request>(request_args, read_timeout, held);
        }));
    co_return command_reply(co_await work);
}

using namespace std::chrono_literals;

inline constexpr std::array<CommandRow, 7> command_table{{
    {"daemon_state", 45s, &run_command_steps<decode_no_args, check_no_args, daemon_state_request>},
    {"daemon_status", 30s, &run_command_steps<decode_no_args, check_no_args, daemon_status_request>},
    {"run_collector", 30s,
     &run_command_steps<decode_run_collector_args, check_run_collector_args, run_collector_request>},
    {"answer_question", 30s,
     &run_command_steps<decode_answer_question_args, check_answer_question_args, answer_question_request>},
    {"ask_vorna", 120s, &run_command_steps<decode_ask_args, check_ask_args, ask_vorna_request>},
    {"score_coach", 30s, &run_command_steps<decode_no_args, check_no_args, score_coach_request>},
    {"decide_fix", 30s, &run_command_steps<decode_decide_fix_args, check_decide_fix_args, decide_fix_request>},
}};

// The row of exactly this name (case-sensitive, whole name), or nullptr.
const CommandRow* find_command(std::string_view name);

}  // namespace vorna
