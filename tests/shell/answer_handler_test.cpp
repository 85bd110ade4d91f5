// Large answers wait until their page reads them, however many are in flight at once.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

#include "framework/qt/answer_handler.h"

namespace vorna::qt {
namespace {

using namespace std::chrono_literals;

// The handler's timer needs the main thread's event loop.
struct EventLoop {
    // QCoreApplication keeps the argc and argv it is given, so both live in the same object and
    // are declared before app so that they are built first.
    int argc = 1;
    char arg0[6] = "tests";
    char* argv[1] = {arg0};
    QCoreApplication app{argc, argv};
};

struct Handler : EventLoop {
    explicit Handler(AnswerLimits limits = {}) : limits(limits) {}
    AnswerLimits limits;
    std::chrono::steady_clock::time_point now{};
    // Built after limits and now; it reads now through the lambda on each call, so a test moves
    // time by changing handler.now.
    AnswerHandler answers{QStringLiteral("app://localhost"), nullptr, [this] { return now; }, limits};
};

std::shared_ptr<const std::string> text(int n) { return std::make_shared<const std::string>(std::to_string(n)); }
std::shared_ptr<const std::string> bytes(std::size_t count, char c) {
    return std::make_shared<const std::string>(count, c);
}

// Only the addresses of these two ints are used, as keys that stand for two pages.
int page = 0;
int other_page = 0;

// Forty answers kept at once for one live page all stay takeable, and each token gives back its
// own text.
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

// A second take of the same token fails, and so does a token that was never handed out.
TEST(AnswerHandler, GivesAnAnswerOnce) {
    Handler handler;
    const QString token = handler.answers.keep(text(1), &page);
    EXPECT_TRUE(handler.answers.take(token));
    EXPECT_FALSE(handler.answers.take(token));
    EXPECT_FALSE(handler.answers.take(QStringLiteral("0123")));
}

// forget drops only the answers kept for that page.
TEST(AnswerHandler, ForgetsTheAnswersOfAPageThatMovedOnOnly) {
    Handler handler;
    const QString gone = handler.answers.keep(text(1), &page);
    const QString kept = handler.answers.keep(text(2), &other_page);
    handler.answers.forget(&page);
    EXPECT_FALSE(handler.answers.take(gone));
    EXPECT_TRUE(handler.answers.take(kept));
}

// old is kept at 0, and young and late at answer_wait − 1 ms, when old is still takeable. The
// clock then moves to 2·answer_wait − 1 ms, so young and late have each waited exactly answer_wait
// and are gone: an answer that has waited that long is dropped.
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

// Answers nobody reads go when their wait is over, with no other answer kept or taken.
TEST(AnswerHandler, DropsOverdueAnswersOnItsOwn) {
    // This uses the real clock with a 50 ms wait and runs the event loop for up to 10 s; only the
    // handler's timer can bring the 3000 waiting bytes down to 0 here.
    EventLoop loop;
    AnswerHandler answers(QStringLiteral("app://localhost"), nullptr, std::chrono::steady_clock::now, {.wait = 50ms});
    (void)answers.keep(bytes(1000, 'a'), &page);
    (void)answers.keep(bytes(2000, 'b'), &other_page);
    EXPECT_EQ(answers.waiting_bytes(), 3000u);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (answers.waiting_bytes() > 0 && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    EXPECT_EQ(answers.waiting_bytes(), 0u);
}

// The bytes waiting at once are bounded: the oldest answers make room, the newest always waits.
TEST(AnswerHandler, KeepsTheWaitingBytesWithinTheLimit) {
    // With a limit of 10: 4 + 4 = 8, and adding 2 makes exactly 10. Adding 3 would make 13, so the
    // oldest answer (4 bytes) goes, leaving 9, and taking fourth leaves 6. The 25-byte answer is
    // over the limit by itself, so second and third go and it waits alone.
    Handler handler({.bytes = 10});
    const QString first = handler.answers.keep(bytes(4, 'a'), &page);
    const QString second = handler.answers.keep(bytes(4, 'b'), &page);
    EXPECT_EQ(handler.answers.waiting_bytes(), 8u);
    const QString third = handler.answers.keep(bytes(2, 'c'), &other_page);
    EXPECT_EQ(handler.answers.waiting_bytes(), 10u);
    const QString fourth = handler.answers.keep(bytes(3, 'd'), &page);
    EXPECT_EQ(handler.answers.waiting_bytes(), 9u);
    EXPECT_FALSE(handler.answers.take(first));
    EXPECT_EQ(*handler.answers.take(fourth), "ddd");
    EXPECT_EQ(handler.answers.waiting_bytes(), 6u);

    const QString large = handler.answers.keep(bytes(25, 'e'), &page);
    EXPECT_EQ(handler.answers.waiting_bytes(), 25u);
    EXPECT_FALSE(handler.answers.take(second));
    EXPECT_FALSE(handler.answers.take(third));
    EXPECT_EQ(handler.answers.take(large)->size(), 25u);
    EXPECT_EQ(handler.answers.waiting_bytes(), 0u);
}

TEST(AnswerHandler, CountsTheBytesOfForgottenAndOverdueAnswersOut) {
    Handler handler;
    (void)handler.answers.keep(bytes(4, 'a'), &page);
    (void)handler.answers.keep(bytes(5, 'b'), &other_page);
    // forget removes a's 4 bytes at once.
    handler.answers.forget(&page);
    EXPECT_EQ(handler.answers.waiting_bytes(), 5u);
    handler.now += answer_wait;
    // A take with an unknown token still sweeps out overdue answers, so b's 5 bytes go as well.
    EXPECT_FALSE(handler.answers.take(QStringLiteral("0")));
    EXPECT_EQ(handler.answers.waiting_bytes(), 0u);
}

}  // namespace
}  // namespace vorna::qt
