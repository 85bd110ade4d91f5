/*
 * Tests InvokeAnswer, which delivers one reply to a page call through the callback it is built
 * with, as ok plus JSON text. Only the first resolve, reject or resolve_held counts. state() gives
 * the bridge a shared handle. settle_after_handler rejects with the refusal when no handler took
 * the call, or with its own failure when a taken answer was already dropped unanswered. An answer
 * still kept alive elsewhere is rejected only when it is destroyed.
 */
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

// Hands out answers whose callback appends each delivery, so a test can count how many replies
// were sent.
struct Recorder {
    std::vector<Delivered> answers;
    InvokeAnswer make() {
        return InvokeAnswer([this](bool ok, std::string text) { answers.push_back({ok, std::move(text)}); });
    }
};

// The refusal the bridge sends when no handler took the call; it reaches the page serialized as a
// JSON string, quotes included.
const nlohmann::json refusal = "command x not found";

TEST(InvokeAnswer, FirstAnswerCounts) {
    Recorder recorder;
    {
        InvokeAnswer answer = recorder.make();
        auto state = answer.state();
        answer.resolve("{\"a\":1}");
        answer.reject("late");
        // true means a handler took the call; it was already answered, so settling sends nothing
        // more.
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
        // Moving the answer out keeps the call open past the handler, so settling must not reject
        // it yet.
        kept.emplace(std::move(answer));
        InvokeAnswer::settle_after_handler(state, true, refusal);
    }
    EXPECT_TRUE(recorder.answers.empty());
    // Destroying the kept, still unanswered answer is what sends the rejection.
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
    // The reason is serialized as a JSON string, so its inner quotes gain backslashes.
    EXPECT_EQ(recorder.answers[0].text, R"("the daemon said \"no\"")");
}

TEST(InvokeAnswer, HeldAnswerGoesItsOwnWayOnce) {
    const auto held = std::make_shared<const std::string>("{\"a\":1}");
    struct Case {
        const char* name;
        bool holds;         // the call was given a held text
        bool own_way;       // ... and a way of its own to be answered with it
        bool first_held;    // the first answer is resolve_held (else a plain resolve)
        int expected_held;  // answers that went the held way
        std::optional<Delivered> expected;
    };
    const Case cases[] = {
        {"held, then later answers", true, true, true, 1, std::nullopt},
        {"plain answer first", true, true, false, 0, Delivered{true, "{\"b\":2}"}},
        {"held without a way of its own gives the text", true, false, true, 0, Delivered{true, "{\"a\":1}"}},
        {"nothing held", false, false, true, 0, Delivered{false, "\"the command ended without an answer\""}},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        int held_answers = 0;
        InvokeAnswer answer(
            [&](bool ok, std::string text) {
                recorder.answers.push_back({ok, std::move(text)});
            },
            c.holds ? held : nullptr, c.own_way ? InvokeAnswer::DeliverHeld([&] { ++held_answers; }) : nullptr);
        auto state = answer.state();
        EXPECT_EQ(answer.held(), c.holds ? held : nullptr) << c.name;
        if (c.first_held) {
            answer.resolve_held();
        } else {
            answer.resolve("{\"b\":2}");
        }
        // This second resolve_held and the resolve after it come too late in every case and must
        // not change the outcome.
        answer.resolve_held();
        answer.resolve("{\"c\":3}");
        InvokeAnswer::settle_after_handler(state, true, refusal);
        EXPECT_EQ(held_answers, c.expected_held) << c.name;
        ASSERT_EQ(recorder.answers.size(), c.expected ? 1u : 0u) << c.name;
        if (c.expected) {
            EXPECT_EQ(recorder.answers[0].ok, c.expected->ok) << c.name;
            EXPECT_EQ(recorder.answers[0].text, c.expected->text) << c.name;
        }
    }
}

}  // namespace
}  // namespace vorna
