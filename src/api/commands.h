#pragma once

#include "api/command_args.h"
#include "api/outcome.h"
#include "framework/runtime/runtime.h"
#include "framework/runtime/task.h"

namespace vorna {

// The seven commands the page may invoke. Each applies its checks to the decoded arguments
// (a failed check yields its sentence and sends nothing), then runs its daemon request on the
// runtime's blocking pool and yields the outcome.

inline constexpr const char* unknown_collector_sentence = "unknown collector name";
inline constexpr const char* invalid_answer_sentence = "invalid answer";
inline constexpr const char* empty_question_sentence = "ask a question first";
inline constexpr const char* invalid_fix_decision_sentence = "invalid fix decision";

runtime::Task<ApiResult> daemon_state(runtime::Runtime& runtime);
runtime::Task<ApiResult> daemon_status(runtime::Runtime& runtime);
runtime::Task<ApiResult> run_collector(runtime::Runtime& runtime, RunCollectorArgs args);
runtime::Task<ApiResult> answer_question(runtime::Runtime& runtime, AnswerQuestionArgs args);
runtime::Task<ApiResult> ask_vorna(runtime::Runtime& runtime, AskArgs args);
runtime::Task<ApiResult> score_coach(runtime::Runtime& runtime);
runtime::Task<ApiResult> decide_fix(runtime::Runtime& runtime, DecideFixArgs args);

}  // namespace vorna
