#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "api/command_args.h"

namespace vorna {

// The tests the commands apply to their arguments before anything is sent to the daemon.
// Texts are UTF-8; "characters" are Unicode scalar values.

inline constexpr std::string_view unknown_collector_sentence = "unknown collector name";
inline constexpr std::string_view invalid_answer_sentence = "invalid answer";
inline constexpr std::string_view empty_question_sentence = "ask a question first";
inline constexpr std::string_view invalid_fix_decision_sentence = "invalid fix decision";

// Each command's checks: the arguments to send (questions trimmed and cut, reasons cut), or the
// command's sentence.
std::expected<NoArgs, std::string> check_no_args(NoArgs args);
std::expected<RunCollectorArgs, std::string> check_run_collector_args(RunCollectorArgs args);
std::expected<AnswerQuestionArgs, std::string> check_answer_question_args(AnswerQuestionArgs args);
std::expected<AskArgs, std::string> check_ask_args(AskArgs args);
std::expected<DecideFixArgs, std::string> check_decide_fix_args(DecideFixArgs args);

// 1 to 32 characters, each `a`-`z` or `_`.
bool valid_job_name(std::string_view job);

// 1 to 32 characters, each an ASCII letter, an ASCII digit, `_` or `-`.
bool valid_answer_id(std::string_view id);

// Exactly "yes" or "no".
bool valid_answer_choice(std::string_view choice);

// `fx-` and eight characters of `0`-`9` or `a`-`f`.
bool valid_fix_id(std::string_view id);

// Exactly "approve", "reject" or "retry".
bool valid_fix_decision(std::string_view decision);

// The question without leading and trailing Unicode white space, cut to its first 4000
// characters. Empty when nothing is left.
std::string shorten_question(std::string_view question);

// The reason cut to its first 300 characters, untrimmed; empty when none was given.
std::string shorten_reason(const std::optional<std::string>& reason);

}  // namespace vorna
