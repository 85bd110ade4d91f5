#include "api/command_args.h"

#include <gtest/gtest.h>

#include <string>

namespace vorna {
namespace {

TEST(CommandArgs, DecodesStringsUnchangedAndIgnoresOtherMembers) {
    auto run = decode_run_collector_args(R"({"extra":1,"job":" Scan\n"})");
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->job, " Scan\n");

    auto answer = decode_answer_question_args(R"({"choice":"yes","id":"q1","other":[1]})");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->id, "q1");
    EXPECT_EQ(answer->choice, "yes");

    auto ask = decode_ask_args(R"({"question":"caf\u00e9 \ud83d\udd12"})");
    ASSERT_TRUE(ask.has_value());
    EXPECT_EQ(ask->question, "caf\xc3\xa9 \xf0\x9f\x94\x92");
}

TEST(CommandArgs, ReasonAbsentOrNullIsNotGiven) {
    for (const char* payload :
         {R"({"id":"fx-0","decision":"approve"})", R"({"id":"fx-0","decision":"approve","reason":null})"}) {
        auto fix = decode_decide_fix_args(payload);
        ASSERT_TRUE(fix.has_value()) << payload;
        EXPECT_FALSE(fix->reason.has_value()) << payload;
    }
    auto given = decode_decide_fix_args(R"({"id":"x","decision":"y","reason":""})");
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->reason, std::optional<std::string>(""));
}

TEST(CommandArgs, FirstFailingArgumentIsNamedWithTheCommand) {
    struct Case {
        std::string result;
        std::string prefix;
        std::string reason_part;
    };
    auto error_of = [](auto decoded) { return decoded.has_value() ? std::string("<decoded>") : decoded.error(); };
    const Case cases[] = {
        {error_of(decode_run_collector_args(R"({"job":7})")),
         "invalid args `job` for command `run_collector`: ", "number"},
        {error_of(decode_run_collector_args("{}")), "invalid args `job` for command `run_collector`: ", "missing"},
        {error_of(decode_run_collector_args(R"({"job":null})")),
         "invalid args `job` for command `run_collector`: ", "null"},
        {error_of(decode_run_collector_args("[]")), "invalid args `job` for command `run_collector`: ", "array"},
        {error_of(decode_run_collector_args("{")), "invalid args `job` for command `run_collector`: ", "parse"},
        // id is decoded first, so a bad choice is not reported while id is missing
        {error_of(decode_answer_question_args(R"({"choice":1})")),
         "invalid args `id` for command `answer_question`: ", "missing"},
        {error_of(decode_answer_question_args(R"({"id":"q","choice":true})")),
         "invalid args `choice` for command `answer_question`: ", "boolean"},
        {error_of(decode_ask_args(R"({"question":{}})")),
         "invalid args `question` for command `ask_vorna`: ", "object"},
        {error_of(decode_decide_fix_args(R"({"id":"x","decision":"y","reason":5})")),
         "invalid args `reason` for command `decide_fix`: ", "number"},
        {error_of(decode_decide_fix_args(R"({"decision":"approve"})")),
         "invalid args `id` for command `decide_fix`: ", "missing"},
        {error_of(decode_ask_args(std::string(200, '[') + std::string(200, ']'))),
         "invalid args `question` for command `ask_vorna`: ", "deep"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.result.starts_with(c.prefix)) << c.result;
        EXPECT_NE(c.result.find(c.reason_part), std::string::npos) << c.result;
    }
}

}  // namespace
}  // namespace vorna
