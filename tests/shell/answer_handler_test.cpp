// Large answers wait until their page reads them, however many are in flight at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/qt/answer_handler.h"

namespace vorna::qt {
namespace {

using namespace std::chrono_literals;

struct Handler {
    std::chrono::steady_clock::time_point now{};
    AnswerHandler answers{QStringLiteral("app://localhost"), nullptr, [this] { return now; }};
};

std::shared_ptr<const std::string> text(int n) { return std::make_shared<const std::string>(std::to_string(n)); }

int page = 0;
int other_page = 0;

TEST(AnswerHandler, KeepsEveryAnswerOfALivePageInABurst) {
    Handler handler;
    std::vector<QString> tokens;
    for (int n = 0; n < 40; ++n) tokens.push_back(handler.answers.keep(text(n), &page));
    for (int n = 0; n < 40; ++n) {
        auto taken = handler.answers.take(tokens[n]);
        ASSERT_TRUE(taken) << n;
        EXPECT_EQ(*taken, std::to_string(n));
    }
}

TEST(AnswerHandler, GivesAnAnswerOnce) {
    Handler handler;
    const QString token = handler.answers.keep(text(1), &page);
    EXPECT_TRUE(handler.answers.take(token));
    EXPECT_FALSE(handler.answers.take(token));
    EXPECT_FALSE(handler.answers.take(QStringLiteral("0123")));
}

TEST(AnswerHandler, ForgetsTheAnswersOfAPageThatMovedOnOnly) {
    Handler handler;
    const QString gone = handler.answers.keep(text(1), &page);
    const QString kept = handler.answers.keep(text(2), &other_page);
    handler.answers.forget(&page);
    EXPECT_FALSE(handler.answers.take(gone));
    EXPECT_TRUE(handler.answers.take(kept));
}

TEST(AnswerHandler, DropsAnAnswerThatWaitedPastItsTime) {
    Handler handler;
    const QString old = handler.answers.keep(text(1), &page);
    handler.now += answer_wait - 1ms;
    const QString young = handler.answers.keep(text(2), &page);
    EXPECT_TRUE(handler.answers.take(old));
    const QString late = handler.answers.keep(text(3), &page);
    handler.now += answer_wait;
    EXPECT_FALSE(handler.answers.take(young));
    EXPECT_FALSE(handler.answers.take(late));
}

}  // namespace
}  // namespace vorna::qt
