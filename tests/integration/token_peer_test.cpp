// The client token goes only to a listener of the system, a system account or the running user.

#include <gtest/gtest.h>

#include "api/outcome.h"
#include "api/stream.h"
#include "framework/testing/fake_app.h"
#include "foreign_listener.h"
#include "support/scripted_peer.h"
#include "support/test_env.h"
#include "watcher/watcher.h"

namespace vorna {
namespace {

using namespace std::chrono_literals;
using test_support::ForeignListener;

constexpr uid_t other_user = 65534;    // nobody: a regular id, above UID_MIN
constexpr uid_t system_account = 120;  // below UID_MIN, as services are made

class TokenPeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ForeignListener::can_start()) GTEST_SKIP() << "starting a listener as another user needs root";
    }

    std::string refusal() const {
        return "could not reach VORNA-1: the program on port " + std::to_string(port) +
               " belongs to another user (uid 65534); the client token was not sent";
    }

    test_support::TokenFileFixture token;
    std::uint16_t port = test_support::test_daemon_port();
};

TEST_F(TokenPeer, AnotherUsersListenerGetsNoCommandRequest) {
    for (const auto where : {test_support::ListenerAddress::loopback, test_support::ListenerAddress::dual_stack_any}) {
        SCOPED_TRACE(where == test_support::ListenerAddress::loopback ? "127.0.0.1" : "[::], IPv4 mapped in");
        ForeignListener listener(port, other_user, where);
        ASSERT_TRUE(listener.ready());

        const auto got = api_get("/api/state", 5s);
        ASSERT_FALSE(got.has_value());
        EXPECT_EQ(got.error(), refusal());
        EXPECT_EQ(listener.next_connection(), "");

        const auto posted = api_post("/api/answer", Json::object({{"id", "q1"}}), 5s);
        ASSERT_FALSE(posted.has_value());
        EXPECT_EQ(posted.error(), refusal());
        EXPECT_EQ(listener.next_connection(), "");
    }
}

TEST_F(TokenPeer, AnotherUsersListenerGetsNoStreamRequestAndTheWatcherSeesAnOutage) {
    ForeignListener listener(port, other_user);
    ASSERT_TRUE(listener.ready());

    const auto opened = open_event_stream("/api/stream");
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().kind, IoErrorKind::permission_denied);
    EXPECT_EQ(listener.next_connection(), "");

    fake::FakeApp app;
    app.store_tray_handles();
    std::vector<std::chrono::milliseconds> sleeps;
    Watcher watcher(app, {.now = [] { return std::chrono::steady_clock::time_point(std::chrono::hours(1)); },
                          .sleep = [&](std::chrono::milliseconds pause) { sleeps.push_back(pause); }});
    watcher.contact();
    const auto events = app.calls_of(fake::FakeCall::Kind::emit_event);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "daemon-down");
    EXPECT_EQ(sleeps, std::vector<std::chrono::milliseconds>{1s});
    EXPECT_EQ(listener.next_connection(), "");
}

TEST_F(TokenPeer, ASystemAccountsListenerGetsTheRequest) {
    ForeignListener listener(port, system_account);
    ASSERT_TRUE(listener.ready());

    (void)api_get("/api/state", 5s);
    const auto received = listener.next_connection();
    ASSERT_TRUE(received.has_value());
    EXPECT_TRUE(received->starts_with("GET /api/state HTTP/1.1\r\n"));
    EXPECT_NE(received->find("X-VORNA-Token: "), std::string::npos);
}

}  // namespace
}  // namespace vorna
