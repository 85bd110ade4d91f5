// The single-instance guard: against a running instance that is hung or still starting, and in a
// runtime folder that is not this user's alone or too deep for a socket.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLockFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "framework/qt/single_instance.h"

namespace vorna {
namespace {

using namespace std::chrono_literals;
using Outcome = qt::SingleInstanceGuard::Outcome;

constexpr char identifier[] = "local.vorna.guard-test";

struct Attempt {
    std::expected<qt::SingleInstanceGuard::Acquired, std::string> acquired;
    std::chrono::milliseconds took;
};

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        ASSERT_TRUE(cache_.isValid());
        ::setenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit().constData(), 1);
        ::setenv("XDG_CACHE_HOME", cache_.path().toLocal8Bit().constData(), 1);
    }
    QString path(const char* suffix) const { return runtime_.filePath(QString(identifier) + "-sim" + suffix); }
    // The folder of the guard when XDG_RUNTIME_DIR is no private folder.
    QString fallback() const { return cache_.filePath(QString(identifier) + "-runtime"); }

    Attempt acquire(std::chrono::milliseconds timeout) {
        const auto start = std::chrono::steady_clock::now();
        auto acquired =
            qt::SingleInstanceGuard::acquire(identifier, SecondLaunch{.args = {"vorna"}, .cwd = "/tmp"}, timeout);
        return {std::move(acquired),
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)};
    }

    void expect_passed_over(const std::function<bool(const char* folder)>& open_up);

    int argc_ = 1;
    char arg0_[6] = "tests";
    char* argv_[1] = {arg0_};
    QCoreApplication app_{argc_, argv_};
    QTemporaryDir runtime_;
    QTemporaryDir cache_;
};

TEST_F(SingleInstance, TheFirstLaunchTakesTheGuard) {
    const auto attempt = acquire(500ms);
    ASSERT_TRUE(attempt.acquired) << attempt.acquired.error();
    EXPECT_EQ(attempt.acquired->outcome, Outcome::First);
    EXPECT_TRUE(QFile::exists(path(".lock")));
}

TEST_F(SingleInstance, AHungInstanceThatAcceptsTakesTheLaunchWithinTheTimeOut) {
    QLockFile held(path(".lock"));
    ASSERT_TRUE(held.tryLock(0));
    QLocalServer hung;  // listens, but no event loop ever answers
    ASSERT_TRUE(hung.listen(path("")));
    const auto attempt = acquire(400ms);
    ASSERT_TRUE(attempt.acquired) << attempt.acquired.error();
    EXPECT_EQ(attempt.acquired->outcome, Outcome::HandedOver);
    EXPECT_GE(attempt.took, 350ms);
    EXPECT_LT(attempt.took, 3000ms);
}

// Never a second instance beside the first: the launch ends with the reason.
TEST_F(SingleInstance, AnInstanceThatIsNotListeningStopsTheLaunch) {
    QLockFile held(path(".lock"));
    ASSERT_TRUE(held.tryLock(0));
    const auto attempt = acquire(300ms);
    ASSERT_FALSE(attempt.acquired);
    EXPECT_NE(attempt.acquired.error().find("does not answer"), std::string::npos) << attempt.acquired.error();
}

// A runtime folder that another user can reach is passed over, whatever listens in it: the guard
// works in the private folder under the cache instead. `open_up` makes the folder so.
void SingleInstance::expect_passed_over(const std::function<bool(const char* folder)>& open_up) {
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QString name = other.filePath(QString(identifier) + "-sim");
    // what another user would leave there: the lock held and a socket that takes every launch
    QLockFile taken(name + ".lock");
    ASSERT_TRUE(taken.tryLock(0));
    QLocalServer listener;
    ASSERT_TRUE(listener.listen(name));
    ASSERT_TRUE(open_up(qPrintable(other.path())));
    ::setenv("XDG_RUNTIME_DIR", qPrintable(other.path()), 1);
    const auto attempt = acquire(300ms);
    ::chown(qPrintable(other.path()), ::geteuid(), ::getegid());  // for its removal
    ASSERT_TRUE(attempt.acquired) << attempt.acquired.error();
    EXPECT_EQ(attempt.acquired->outcome, Outcome::First);
    EXPECT_FALSE(listener.waitForNewConnection(0)) << "a launch reached the other folder's socket";
    EXPECT_TRUE(QFile::exists(fallback() + "/" + identifier + "-sim.lock"));
    EXPECT_EQ(qt::not_private_folder(fallback()), std::nullopt);
}

TEST_F(SingleInstance, ARuntimeFolderOpenToOthersIsPassedOver) {
    for (const mode_t mode : {0777, 0750, 0701}) {
        SCOPED_TRACE(mode);
        expect_passed_over([mode](const char* folder) { return ::chmod(folder, mode) == 0; });
    }
}

TEST_F(SingleInstance, AnotherUsersRuntimeFolderIsPassedOver) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    expect_passed_over([](const char* folder) { return ::chown(folder, 65534, 65534) == 0; });
}

TEST_F(SingleInstance, WithoutARuntimeFolderTheCacheHoldsAPrivateOne) {
    ::unsetenv("XDG_RUNTIME_DIR");
    const auto attempt = acquire(300ms);
    ASSERT_TRUE(attempt.acquired) << attempt.acquired.error();
    EXPECT_EQ(attempt.acquired->outcome, Outcome::First);
    EXPECT_EQ(qt::not_private_folder(fallback()), std::nullopt);
}

// The fallback is not taken on trust either: the launch ends, naming it.
TEST_F(SingleInstance, AFallbackThatIsNotPrivateStopsTheLaunch) {
    ::unsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(QDir().mkdir(fallback()));
    ASSERT_EQ(::chmod(qPrintable(fallback()), 0777), 0);
    const auto attempt = acquire(300ms);
    ASSERT_FALSE(attempt.acquired);
    EXPECT_NE(attempt.acquired.error().find(fallback().toStdString() + " is open to other users (mode 0777)"),
              std::string::npos)
        << attempt.acquired.error();
}

TEST_F(SingleInstance, ASocketPathTooLongForTheSystemStopsTheLaunch) {
    const QString deep = runtime_.filePath(QString(100, QLatin1Char('d')));
    ASSERT_EQ(::mkdir(qPrintable(deep), 0700), 0);
    ::setenv("XDG_RUNTIME_DIR", qPrintable(deep), 1);
    const auto attempt = acquire(300ms);
    ASSERT_FALSE(attempt.acquired);
    EXPECT_NE(attempt.acquired.error().find("longer than 107 bytes"), std::string::npos) << attempt.acquired.error();
    EXPECT_LT(attempt.took, 300ms) << "it waited for an instance that could never answer";
}

TEST_F(SingleInstance, AFailureToListenIsReported) {
    auto attempt = acquire(300ms);
    ASSERT_TRUE(attempt.acquired) << attempt.acquired.error();
    ASSERT_TRUE(QDir().mkpath(path("") + "/inside"));  // a folder where the socket goes, not removable
    const auto listening = attempt.acquired->guard->listen([](SecondLaunch) {});
    ASSERT_FALSE(listening);
    EXPECT_NE(listening.error().find("cannot listen at " + path("").toStdString()), std::string::npos)
        << listening.error();
}

}  // namespace
}  // namespace vorna
