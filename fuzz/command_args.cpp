// The seven commands' argument decoding and checks, as the page's calls reach them: a command name,
// then a NUL, then the payload text. A payload that parses goes to every decoder as its value (any
// value, not only the object the bridge lets through). What passes the checks must keep to the
// rules it was checked against, and its request body must be compact JSON that reads back.

#include <cstdint>
#include <string>

#include "api/command_args.h"
#include "api/command_checks.h"
#include "api/command_table.h"
#include "api/json.h"
#include "fuzz_check.h"
#include "text/utf8.h"
#include "text/white_space.h"

namespace {

std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) {
        const auto c = vorna::decode_utf8_at(text, at);
        at += c ? c->length : 1;
    }
    return count;
}

void check_body(const vorna::Json& body) {
    const auto text = vorna::write_compact_json(body);
    const auto again = vorna::parse_json(text);
    FUZZ_CHECK(again && *again == body);
}

// A failed decoding or check always says why.
template <typename T>
bool passed(const std::expected<T, std::string>& step) {
    if (!step) FUZZ_CHECK(!step.error().empty());
    return step.has_value();
}

void no_args(const vorna::Json& payload) {
    auto args = vorna::decode_no_args("score_coach", payload);
    if (passed(args)) FUZZ_CHECK(passed(vorna::check_no_args(*args)));
}

void run_collector(const vorna::Json& payload) {
    auto args = vorna::decode_run_collector_args("run_collector", payload);
    if (!passed(args)) return;
    auto checked = vorna::check_run_collector_args(std::move(*args));
    if (!passed(checked)) return;
    FUZZ_CHECK(!checked->job.empty() && checked->job.size() <= 32);
    for (const char c : checked->job) FUZZ_CHECK((c >= 'a' && c <= 'z') || c == '_');
}

void answer_question(const vorna::Json& payload) {
    auto args = vorna::decode_answer_question_args("answer_question", payload);
    if (!passed(args)) return;
    auto checked = vorna::check_answer_question_args(std::move(*args));
    if (!passed(checked)) return;
    FUZZ_CHECK(!checked->id.empty() && checked->id.size() <= 32);
    FUZZ_CHECK(checked->choice == "yes" || checked->choice == "no");
    check_body({{"choice", checked->choice}, {"id", checked->id}});
}

void ask(const vorna::Json& payload) {
    auto args = vorna::decode_ask_args("ask_vorna", payload);
    if (!passed(args)) return;
    auto checked = vorna::check_ask_args(std::move(*args));
    if (!passed(checked)) return;
    const std::string& question = checked->question;
    FUZZ_CHECK(!question.empty());
    FUZZ_CHECK(char_count(question) <= 4000);
    FUZZ_CHECK(vorna::strip_white_space(question) == question);
    FUZZ_CHECK(vorna::is_valid_utf8(question));
    check_body({{"question", question}});
}

void decide_fix(const vorna::Json& payload) {
    auto args = vorna::decode_decide_fix_args("decide_fix", payload);
    if (!passed(args)) return;
    const std::string given = args->reason.value_or("");
    auto checked = vorna::check_decide_fix_args(std::move(*args));
    if (!passed(checked)) return;
    FUZZ_CHECK(checked->id.size() == 11 && checked->id.starts_with("fx-"));
    const std::string reason = checked->reason.value_or("");
    FUZZ_CHECK(char_count(reason) <= 300);
    FUZZ_CHECK(std::string_view(given).starts_with(reason));
    check_body({{"id", checked->id}, {"reason", reason}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = vorna::fuzz::as_text(data, size);
    const auto split = input.find('\0');
    const auto name = input.substr(0, split);
    const auto text = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    if (const auto* row = vorna::find_command(name)) FUZZ_CHECK(row->name == name);
    const auto parsed = vorna::parse_json(text);
    if (!parsed) return 0;
    const vorna::Json& payload = *parsed;
    // Every decoder sees every payload, whatever the name says.
    no_args(payload);
    run_collector(payload);
    answer_question(payload);
    ask(payload);
    decide_fix(payload);
    return 0;
}
