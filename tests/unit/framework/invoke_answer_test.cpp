#include "framework/invoke_answer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vorna {
namespace {

struct Delivered {
    bool ok;
    std::string text;
};

struct Recorder {
    std::vector<Delivered> answers;
    InvokeAnswer make() {
        return InvokeAnswer([this](bool ok, std::string text) { answers.push_back({ok, std::move(text)}); });
    }
};

const nlohmann::json refusal = "command x not found";

TEST(InvokeAnswer, FirstAnswerCounts) {
    Recorder recorder;
    {
        InvokeAnswer answer = recorder.make();
        auto state = answer.state();
        answer.resolve("{\"a\":1}");
        answer.reject("late");
        InvokeAnswer::settle_after_handler(state, true, refusal);
    }
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_TRUE(recorder.answers[0].ok);
    EXPECT_EQ(recorder.answers[0].text, "{\"a\":1}");
}

TEST(InvokeAnswer, RefusedCallIsRejectedOnceByTheBridge) {
    Recorder recorder;
    std::shared_ptr<InvokeAnswer::State> state;
    {
        InvokeAnswer answer = recorder.make();
        state = answer.state();
    }  // the handler released it without answering
    InvokeAnswer::settle_after_handler(state, false, refusal);
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_FALSE(recorder.answers[0].ok);
    EXPECT_EQ(recorder.answers[0].text, "\"command x not found\"");
}

TEST(InvokeAnswer, TakenCallDroppedUnansweredIsRejected) {
    Recorder recorder;
    std::optional<InvokeAnswer> kept;
    {
        InvokeAnswer answer = recorder.make();
        auto state = answer.state();
        kept.emplace(std::move(answer));
        InvokeAnswer::settle_after_handler(state, true, refusal);
    }
    EXPECT_TRUE(recorder.answers.empty());
    kept.reset();
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_FALSE(recorder.answers[0].ok);
}

TEST(InvokeAnswer, TakenCallDroppedBeforeTheHandlerReturnedIsRejected) {
    Recorder recorder;
    InvokeAnswer answer = recorder.make();
    auto state = answer.state();
    { InvokeAnswer gone = std::move(answer); }
    EXPECT_TRUE(recorder.answers.empty());
    InvokeAnswer::settle_after_handler(state, true, refusal);
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_FALSE(recorder.answers[0].ok);
}

TEST(InvokeAnswer, FailureValueIsJsonText) {
    Recorder recorder;
    InvokeAnswer answer = recorder.make();
    answer.reject("the daemon said \"no\"");
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(recorder.answers[0].text, R"("the daemon said \"no\"")");
}

}  // namespace
}  // namespace vorna
