/*
 * Checks the validation rules applied to command arguments. Job names, answer ids and choices, and
 * fix ids and decisions are each checked against a table of texts with the expected verdict. The
 * question helper must trim Unicode white space and then cut to a character limit. The reason
 * helper must cut to a shorter limit without trimming.
 */
#include "api/command_checks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorna {
namespace {

// One input with whether the check under test should accept it.
struct RuleCase {
    std::string text;
    bool valid;
};

// Builds exact lengths at limit edges, e.g. repeated("a", 33) is one past a 32-character maximum.
std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(CommandChecks, JobName) {
    // Job names must be 1 to 32 characters of lowercase ASCII letters and underscores. The
    // 32-character case is "ab_" repeated 10 times (30) plus "xy". Digits, hyphens, capitals,
    // spaces and non-ASCII letters are all rejected.
    const RuleCase cases[] = {
        {"", false},
        {"a", true},
        {"process_scan", true},
        {repeated("ab_", 10) + "xy", true},  // 32
        {repeated("a", 33), false},
        {"Process_scan", false},
        {"process-scan", false},
        {" process_scan", false},
        {"process_scan ", false},
        {"scan2", false},
        {"sc\xc3\xa4n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(valid_job_name(c.text), c.valid) << '"' << c.text << '"';
}

TEST(CommandChecks, AnswerIdAndChoice) {
    // Answer ids allow 1 to 32 ASCII letters of either case, digits, underscores and hyphens:
    // "aZ0_-" repeated 6 times (30) plus "x9" hits the limit exactly. Choices must be exactly
    // "yes" or "no".
    const RuleCase ids[] = {
        {"", false},
        {"q-1", true},
        {repeated("aZ0_-", 6) + "x9", true},  // 32
        {repeated("a", 33), false},
        {"q.1", false},
        {"q 1", false},
        {"q\xc3\xa9", false},
    };
    for (const auto& c : ids) EXPECT_EQ(valid_answer_id(c.text), c.valid) << '"' << c.text << '"';

    const RuleCase choices[] = {{"yes", true},  {"no", true}, {"Yes", false}, {"yes ", false},
                                {" no", false}, {"", false},  {"NO", false}};
    for (const auto& c : choices) EXPECT_EQ(valid_answer_choice(c.text), c.valid) << '"' << c.text << '"';
}

TEST(CommandChecks, FixIdAndDecision) {
    // A fix id is "fx-" followed by exactly eight lowercase hex digits. Seven or nine digits, an
    // uppercase digit, a non-hex 'g' or an underscore all fail.
    const RuleCase ids[] = {
        {"fx-0123abcd", true},  {"fx-deadbeef", true},  {"fx-0123abcD", false},
        {"FX-0123abcd", false}, {"fx-0123abc", false},  {"fx-0123abcde", false},
        {"fx_0123abcd", false}, {"fx-0123abcg", false}, {"", false},
    };
    for (const auto& c : ids) EXPECT_EQ(valid_fix_id(c.text), c.valid) << '"' << c.text << '"';

    // Decisions must match approve, reject or retry exactly, with no case folding or trimming.
    const RuleCase decisions[] = {{"approve", true}, {"reject", true},  {"retry", true}, {"Approve", false},
                                  {"REJECT", false}, {"retry ", false}, {"", false},     {"defer", false}};
    for (const auto& c : decisions) EXPECT_EQ(valid_fix_decision(c.text), c.valid) << '"' << c.text << '"';
}

// Trimming covers Unicode white space such as no-break space, ideographic space, NEL and line
// separator, while inner runs are kept. The cut counts characters, not bytes: 4000 two-byte
// characters (8000 bytes) survive whole, and 4001 four-byte ones lose the last. Trimming happens
// before cutting: two spaces plus 4000 "q" plus two spaces gives 4000 "q", whereas cutting first
// would leave only 3998.
TEST(CommandChecks, QuestionIsTrimmedOfUnicodeWhiteSpaceAndCut) {
    struct Case {
        std::string question;
        std::string expected;
    };
    const std::string nbsp = "\xc2\xa0", ideographic = "\xe3\x80\x80", nel = "\xc2\x85", line_sep = "\xe2\x80\xa8";
    const Case cases[] = {
        {" \t\r\n", ""},
        {"", ""},
        {nbsp + ideographic + nel + line_sep, ""},
        {"\n  why is my score low?\r\n", "why is my score low?"},
        {nbsp + "a  b" + ideographic, "a  b"},
        {"\xef\xbb\xbf"
         "a",
         "\xef\xbb\xbf"
         "a"},  // U+FEFF is not white space
        {"\xe2\x80\x8b"
         "a",
         "\xe2\x80\x8b"
         "a"},  // nor is U+200B
        {repeated("q", 5000), repeated("q", 4000)},
        {"  " + repeated("q", 4000) + "  ", repeated("q", 4000)},
        {repeated("\xc3\xa4", 4000), repeated("\xc3\xa4", 4000)},
        {repeated("\xf0\x9f\x94\x92", 4001), repeated("\xf0\x9f\x94\x92", 4000)},
    };
    // The message shows only the first 20 bytes, since some inputs are thousands of bytes long.
    for (const auto& c : cases) EXPECT_EQ(shorten_question(c.question), c.expected) << c.question.substr(0, 20);
}

// The limit is 300 characters: 301 three-byte characters (903 bytes) become 300 (900 bytes).
// Surrounding spaces are kept, and nullopt gives an empty string.
TEST(CommandChecks, ReasonIsCutButNotTrimmed) {
    EXPECT_EQ(shorten_reason(std::nullopt), "");
    EXPECT_EQ(shorten_reason(std::string("")), "");
    EXPECT_EQ(shorten_reason(std::string("  not now  ")), "  not now  ");
    EXPECT_EQ(shorten_reason(repeated("r", 301)), repeated("r", 300));
    EXPECT_EQ(shorten_reason(repeated("r", 300)), repeated("r", 300));
    EXPECT_EQ(shorten_reason(repeated("\xe2\x82\xac", 301)), repeated("\xe2\x82\xac", 300));
}

}  // namespace
}  // namespace vorna
