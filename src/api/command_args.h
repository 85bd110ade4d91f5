#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "api/json.h"

namespace vorna {

// The decoded arguments of each command, in decoding order.
struct NoArgs {};

struct RunCollectorArgs {
    std::string job;
};

struct AnswerQuestionArgs {
    std::string id;
    std::string choice;
};

struct AskArgs {
    std::string question;
};

struct DecideFixArgs {
    std::string id;
    std::string decision;
    std::optional<std::string> reason;  // absent or JSON null: not given
};

// Each reads the members of `args`, the object the bridge parsed, and gives the arguments, or the
// rejection text for the first argument that does not decode (it names the argument and
// `command`, the row's name). Keys that are not arguments are ignored. The three commands without
// arguments do not read `args` at all.
std::expected<NoArgs, std::string> decode_no_args(std::string_view command, const Json& args);
std::expected<RunCollectorArgs, std::string> decode_run_collector_args(std::string_view command, const Json& args);
std::expected<AnswerQuestionArgs, std::string> decode_answer_question_args(std::string_view command, const Json& args);
std::expected<AskArgs, std::string> decode_ask_args(std::string_view command, const Json& args);
std::expected<DecideFixArgs, std::string> decode_decide_fix_args(std::string_view command, const Json& args);

}  // namespace vorna
