/*
 * Checks the argument decoders for the API commands. Decoded strings must match the JSON input
 * byte for byte, and members the decoder does not use are ignored. An absent or null optional
 * reason must be treated as not given. On failure, the error must name the first argument that
 * fails, together with the command name the caller passed. Each decoder returns an expected-like
 * value whose error() holds that text.
 */
#include "api/command_args.h"

#include <gtest/gtest.h>

#include <string>

namespace vorna {
namespace {

// Json::parse turns each literal into the value a decoder receives.
Json parsed(const char* text) { return Json::parse(text); }

TEST(CommandArgs, DecodesStringsUnchangedAndIgnoresOtherMembers) {
    // The leading space and the escaped newline stay in job unchanged; no trimming happens at
    // decode time.
    auto run = decode_run_collector_args("run_collector", parsed(R"({"extra":1,"job":" Scan\n"})"));
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->job, " Scan\n");

    auto answer = decode_answer_question_args("answer_question", parsed(R"({"choice":"yes","id":"q1","other":[1]})"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->id, "q1");
    EXPECT_EQ(answer->choice, "yes");

    auto ask = decode_ask_args("ask_vorna", parsed(R"({"question":"caf\u00e9 \ud83d\udd12"})"));
    ASSERT_TRUE(ask.has_value());
    EXPECT_EQ(ask->question, "caf\xc3\xa9 \xf0\x9f\x94\x92");
}

// Both payloads must give a reason with no value. An empty string, by contrast, counts as a given
// reason.
TEST(CommandArgs, ReasonAbsentOrNullIsNotGiven) {
    for (const char* payload :
         {R"({"id":"fx-0","decision":"approve"})", R"({"id":"fx-0","decision":"approve","reason":null})"}) {
        auto fix = decode_decide_fix_args("decide_fix", parsed(payload));
        ASSERT_TRUE(fix.has_value()) << payload;
        EXPECT_FALSE(fix->reason.has_value()) << payload;
    }
    auto given = decode_decide_fix_args("decide_fix", parsed(R"({"id":"x","decision":"y","reason":""})"));
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->reason, std::optional<std::string>(""));
}

// Text that is not one object, or nests too deeply, never gets here: the bridge refuses it first.
TEST(CommandArgs, FirstFailingArgumentIsNamedWithTheCommand) {
    struct Case {
        std::string result;
        std::string expected;
    };
    // A decoder that unexpectedly succeeds maps to a marker string, so its case fails the
    // comparison instead of calling error() on a value.
    auto error_of = [](auto decoded) { return decoded.has_value() ? std::string("<decoded>") : decoded.error(); };
    // Every text has the form "invalid args `<key>` for command `<name>`: <detail>". A payload
    // that is not an object, such as [], is blamed on the command's first key, with the detail
    // "expected an object of arguments". Keys are checked in a fixed order: decide_fix with no id
    // reports id even though the rest of the payload would pass.
    const Case cases[] = {
        {error_of(decode_run_collector_args("run_collector", parsed(R"({"job":7})"))),
         "invalid args `job` for command `run_collector`: invalid type: number, expected a string"},
        {error_of(decode_run_collector_args("run_collector", parsed("{}"))),
         "invalid args `job` for command `run_collector`: missing required key job"},
        {error_of(decode_run_collector_args("run_collector", parsed(R"({"job":null})"))),
         "invalid args `job` for command `run_collector`: invalid type: null, expected a string"},
        {error_of(decode_run_collector_args("run_collector", parsed("[]"))),
         "invalid args `job` for command `run_collector`: invalid type: array, expected an object of arguments"},
        // id is decoded first, so a bad choice is not reported while id is missing
        {error_of(decode_answer_question_args("answer_question", parsed(R"({"choice":1})"))),
         "invalid args `id` for command `answer_question`: missing required key id"},
        {error_of(decode_answer_question_args("answer_question", parsed(R"({"id":"q","choice":true})"))),
         "invalid args `choice` for command `answer_question`: invalid type: boolean, expected a string"},
        {error_of(decode_ask_args("ask_vorna", parsed(R"({"question":{}})"))),
         "invalid args `question` for command `ask_vorna`: invalid type: object, expected a string"},
        {error_of(decode_decide_fix_args("decide_fix", parsed(R"({"id":"x","decision":"y","reason":5})"))),
         "invalid args `reason` for command `decide_fix`: invalid type: number, expected a string"},
        {error_of(decode_decide_fix_args("decide_fix", parsed(R"({"decision":"approve"})"))),
         "invalid args `id` for command `decide_fix`: missing required key id"},
        // the name in the text is the one the caller gives, the row's
        {error_of(decode_ask_args("another_name", parsed("{}"))),
         "invalid args `question` for command `another_name`: missing required key question"},
    };
    // Results are computed when the array is built, so one failing case does not stop the others
    // from being checked.
    for (const auto& c : cases) EXPECT_EQ(c.result, c.expected);
}

}  // namespace
}  // namespace vorna
