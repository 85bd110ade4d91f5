// The client token goes only to a listener of the system, a system account or the running user.

#include <gtest/gtest.h>

#include "api/outcome.h"
#include "api/stream.h"
#include "framework/testing/fake_app.h"
#include "foreign_listener.h"
#include "platform/posix/proc_peer_owner.h"
#include "platform/posix/sock_diag_owner.h"
#include "platform/socket.h"
#include "platform/socket_endpoints.h"
#include "support/scripted_peer.h"
#include "support/test_env.h"
#include "watcher/watcher.h"

namespace vorna {
namespace {

using namespace std::chrono_literals;
using test_support::Accepting;
using test_support::ForeignListener;
using test_support::ListenerAddress;

constexpr uid_t other_user = 65534;    // nobody: a regular id, above UID_MIN
constexpr uid_t system_account = 120;  // below UID_MIN, as services are made

// One row of the table: where the listener binds, when it accepts, and the trace label that names
// the case.
struct ListenerKind {
    ListenerAddress where;
    Accepting accepting;
    const char* what;
};

const ListenerKind listener_kinds[] = {
    {ListenerAddress::loopback, Accepting::at_once, "127.0.0.1"},
    {ListenerAddress::dual_stack_any, Accepting::at_once, "[::], IPv4 mapped in"},
    // the daemon's side stays half open until data comes, and the kernel reports such a socket as root's
    {ListenerAddress::loopback, Accepting::on_first_data, "127.0.0.1, accepting on the first data"},
};

class TokenPeer : public ::testing::Test {
protected:
    // Skipped rather than failed where ForeignListener cannot start a listener under another uid.
    void SetUp() override {
        if (!ForeignListener::can_start()) GTEST_SKIP() << "starting a listener as another user needs root";
    }

    // The expected text is fixed apart from the port under test; the uid in it has to match
    // other_user.
    std::string refusal() const {
        return "could not reach VORNA-1: the program on port " + std::to_string(port) +
               " belongs to another user (uid 65534); the client token was not sent";
    }

    test_support::TokenFileFixture token;
    std::uint16_t port = test_support::test_daemon_port();
};

// For every listener kind, a GET and a POST both fail with the refusal text, and the listener
// receives no bytes from either request, so the token never leaves the client.
TEST_F(TokenPeer, AnotherUsersListenerGetsNoCommandRequest) {
    for (const auto& [where, accepting, what] : listener_kinds) {
        SCOPED_TRACE(what);
        ForeignListener listener(port, other_user, where, accepting);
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

// Opening the stream fails with permission_denied. Then one watcher contact, with its clock fixed
// at one hour, emits a single daemon-down event and asks for one 1 s sleep, again without any
// bytes reaching the listener.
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

// A uid below UID_MIN counts as a system account, so the request goes through with its token
// header. The api_get result is ignored and only what the listener received is checked.
TEST_F(TokenPeer, ASystemAccountsListenerGetsTheRequest) {
    ForeignListener listener(port, system_account);
    ASSERT_TRUE(listener.ready());

    (void)api_get("/api/state", 5s);
    const auto received = listener.next_connection();
    ASSERT_TRUE(received.has_value());
    EXPECT_TRUE(received->starts_with("GET /api/state HTTP/1.1\r\n"));
    EXPECT_NE(received->find("X-VORNA-Token: "), std::string::npos);
}

// Each of the two ways of finding the owner, on its own: the kernel's socket diagnostics, which the
// check asks, and /proc/net/tcp and tcp6, which it reads only where netlink is refused.
TEST_F(TokenPeer, BothLookupsNameTheOwnerOfTheDaemonsSide) {
    // Every uid is tried with every listener kind. The client's local and remote endpoints of a
    // fresh connection form the pair that both lookups use to find the listener's side.
    for (const auto uid : {other_user, system_account}) {
        for (const auto& [where, accepting, what] : listener_kinds) {
            SCOPED_TRACE(std::string(what) + ", uid " + std::to_string(uid));
            ForeignListener listener(port, uid, where, accepting);
            ASSERT_TRUE(listener.ready());
            const auto socket = connect_loopback(port);
            ASSERT_TRUE(socket.has_value());
            const auto ours = local_endpoint(*socket);
            const auto peer = remote_endpoint(*socket);
            ASSERT_TRUE(ours && peer);

            const auto asked = sock_diag_peer_owner(*ours, *peer, ask_sock_diag);
            // The kind has to be owner before the uid it carries means anything.
            EXPECT_EQ(asked.kind, SockDiagOwner::Kind::owner);
            EXPECT_EQ(asked.uid, uid);
            EXPECT_EQ(proc_peer_owner(*ours, *peer), uid);
        }
    }
}

}  // namespace
}  // namespace vorna
