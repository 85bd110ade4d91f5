/*
 * Runs each of the seven commands as a coroutine. The arguments are checked first, and a failed
 * check yields the command's sentence through refused without any request. Otherwise the daemon
 * request runs in a lambda on the runtime's blocking pool, and its outcome is awaited and returned
 * unchanged.
 */
#include "api/commands.h"

#include <string>
#include <utility>

#include "api/command_checks.h"
#include "api/command_requests.h"
#include "api/run_blocking.h"

namespace vorna {

namespace {

// Wraps a sentence as the failed ApiResult that each refusing command returns.
ApiResult refused(const char* sentence) { return std::unexpected(std::string(sentence)); }

}  // namespace

runtime::Task<ApiResult> daemon_state(runtime::Runtime& runtime) {
    auto request = run_blocking(runtime, [] { return daemon_state_request(); });
    co_return co_await request;
}

runtime::Task<ApiResult> daemon_status(runtime::Runtime& runtime) {
    auto request = run_blocking(runtime, [] { return daemon_status_request(); });
    co_return co_await request;
}

runtime::Task<ApiResult> run_collector(runtime::Runtime& runtime, RunCollectorArgs args) {
    // A name outside the job-name rule never reaches the daemon.
    if (!valid_job_name(args.job)) co_return refused(unknown_collector_sentence);
    // The job moves into the lambda, so the blocking work owns the string while this frame awaits.
    auto request = run_blocking(runtime, [job = std::move(args.job)] { return run_collector_request(job); });
    co_return co_await request;
}

runtime::Task<ApiResult> answer_question(runtime::Runtime& runtime, AnswerQuestionArgs args) {
    // Both fields must pass, and either one failing gives the same sentence, so the reply does not
    // say which field was wrong.
    if (!valid_answer_id(args.id) || !valid_answer_choice(args.choice)) co_return refused(invalid_answer_sentence);
    auto request = run_blocking(runtime, [id = std::move(args.id), choice = std::move(args.choice)] {
        return answer_question_request(id, choice);
    });
    co_return co_await request;
}

runtime::Task<ApiResult> ask_vorna(runtime::Runtime& runtime, AskArgs args) {
    // The question is trimmed and cut before the emptiness test, so a question of only white space
    // is refused.
    std::string question = shorten_question(args.question);
    args.question.clear();
    if (question.empty()) co_return refused(empty_question_sentence);
    auto request =
        run_blocking(runtime, [question = std::move(question)] { return ask_vorna_request(question); });
    co_return co_await request;
}

runtime::Task<ApiResult> score_coach(runtime::Runtime& runtime) {
    auto request = run_blocking(runtime, [] { return score_coach_request(); });
    co_return co_await request;
}

runtime::Task<ApiResult> decide_fix(runtime::Runtime& runtime, DecideFixArgs args) {
    // The id and the decision must both pass, and either one failing gives the same sentence.
    if (!valid_fix_id(args.id) || !valid_fix_decision(args.decision)) {
        co_return refused(invalid_fix_decision_sentence);
    }
    // The reason is cut to 300 characters while the lambda is built, before the request runs; an
    // absent reason becomes the empty string.
    auto request = run_blocking(runtime, [id = std::move(args.id), decision = std::move(args.decision),
                                          reason = shorten_reason(args.reason)] {
        return decide_fix_request(id, decision, reason);
    });
    co_return co_await request;
}

}  // namespace vorna
