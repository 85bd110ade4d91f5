// The single-instance guard against a running instance that is hung or still starting.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLockFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>

#include "framework/qt/single_instance.h"

namespace vorna {
namespace {

using namespace std::chrono_literals;
using Outcome = qt::SingleInstanceGuard::Outcome;

constexpr char identifier[] = "local.vorna.guard-test";

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        ::setenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit().constData(), 1);
    }
    QString path(const char* suffix) const { return runtime_.filePath(QString(identifier) + "-sim" + suffix); }

    std::pair<Outcome, std::chrono::milliseconds> acquire(std::chrono::milliseconds timeout) {
        const auto start = std::chrono::steady_clock::now();
        auto [outcome, guard] =
            qt::SingleInstanceGuard::acquire(identifier, SecondLaunch{.args = {"vorna"}, .cwd = "/tmp"}, timeout);
        return {outcome,
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)};
    }

    int argc_ = 1;
    char arg0_[6] = "tests";
    char* argv_[1] = {arg0_};
    QCoreApplication app_{argc_, argv_};
    QTemporaryDir runtime_;
};

TEST_F(SingleInstance, TheFirstLaunchTakesTheGuard) { EXPECT_EQ(acquire(500ms).first, Outcome::First); }

TEST_F(SingleInstance, AHungInstanceThatAcceptsTakesTheLaunchWithinTheTimeOut) {
    QLockFile held(path(".lock"));
    ASSERT_TRUE(held.tryLock(0));
    QLocalServer hung;  // listens, but no event loop ever answers
    ASSERT_TRUE(hung.listen(path("")));
    const auto [outcome, took] = acquire(400ms);
    EXPECT_EQ(outcome, Outcome::HandedOver);
    EXPECT_GE(took, 350ms);
    EXPECT_LT(took, 3000ms);
}

TEST_F(SingleInstance, AnInstanceThatIsNotListeningLeavesTheLaunchAlone) {
    QLockFile held(path(".lock"));
    ASSERT_TRUE(held.tryLock(0));
    EXPECT_EQ(acquire(300ms).first, Outcome::Unguarded);
}

}  // namespace
}  // namespace vorna
