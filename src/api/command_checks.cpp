/*
 * Checks decoded command arguments against fixed forms and limits. Each check takes its arguments
 * by value and gives them back, possibly shortened, or gives a fixed refusal sentence. The valid_
 * and shorten_ helpers carry the single rules and sit outside the unnamed namespace, so the same
 * rules can be used apart from the checks.
 */
#include "api/command_checks.h"

#include <algorithm>
#include <cstddef>

#include "text/char_prefix.h"
#include "text/white_space.h"

namespace vorna {

namespace {

// The name limit is in bytes, while the question and reason limits are in characters as
// char_prefix counts them.
constexpr std::size_t max_name_length = 32;
constexpr std::size_t max_question_characters = 4000;
constexpr std::size_t max_reason_characters = 300;

bool lower_letter(char c) { return c >= 'a' && c <= 'z'; }
bool upper_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool lower_hex(char c) { return digit(c) || (c >= 'a' && c <= 'f'); }

template <class Allowed>
bool short_name_of(std::string_view text, Allowed allowed) {
    // The length limit counts bytes, not characters; all_of passes on an empty range, so emptiness
    // needs its own test.
    return !text.empty() && text.size() <= max_name_length && std::all_of(text.begin(), text.end(), allowed);
}

std::unexpected<std::string> refused(std::string_view sentence) { return std::unexpected(std::string(sentence)); }

}  // namespace

std::expected<NoArgs, std::string> check_no_args(NoArgs args) { return args; }

std::expected<RunCollectorArgs, std::string> check_run_collector_args(RunCollectorArgs args) {
    if (!valid_job_name(args.job)) return refused(unknown_collector_sentence);
    return args;
}

std::expected<AnswerQuestionArgs, std::string> check_answer_question_args(AnswerQuestionArgs args) {
    if (!valid_answer_id(args.id) || !valid_answer_choice(args.choice)) return refused(invalid_answer_sentence);
    return args;
}

std::expected<AskArgs, std::string> check_ask_args(AskArgs args) {
    // White space is stripped first and only then is the text cut to 4000 characters, so a
    // question of only white space comes out empty and is refused.
    AskArgs shortened{shorten_question(args.question)};
    if (shortened.question.empty()) return refused(empty_question_sentence);
    return shortened;
}

std::expected<DecideFixArgs, std::string> check_decide_fix_args(DecideFixArgs args) {
    if (!valid_fix_id(args.id) || !valid_fix_decision(args.decision)) return refused(invalid_fix_decision_sentence);
    // An absent reason becomes an empty string here, so after this check reason always holds a
    // value.
    args.reason = shorten_reason(args.reason);
    return args;
}

bool valid_job_name(std::string_view job) {
    return short_name_of(job, [](char c) { return lower_letter(c) || c == '_'; });
}

bool valid_answer_id(std::string_view id) {
    return short_name_of(id,
                         [](char c) { return lower_letter(c) || upper_letter(c) || digit(c) || c == '_' || c == '-'; });
}

bool valid_answer_choice(std::string_view choice) { return choice == "yes" || choice == "no"; }

bool valid_fix_id(std::string_view id) {
    // The id must be exactly "fx-" followed by eight lowercase hex digits, for example
    // "fx-0a1b2c3d"; uppercase hex is refused.
    return id.size() == 11 && id.starts_with("fx-") && std::all_of(id.begin() + 3, id.end(), lower_hex);
}

bool valid_fix_decision(std::string_view decision) {
    return decision == "approve" || decision == "reject" || decision == "retry";
}

std::string shorten_question(std::string_view question) {
    return std::string(char_prefix(strip_white_space(question), max_question_characters));
}

std::string shorten_reason(const std::optional<std::string>& reason) {
    if (!reason) return {};
    return std::string(char_prefix(*reason, max_reason_characters));
}

}  // namespace vorna
