/*
 * Checks open_event_stream against a scripted peer on the test port: the exact head it writes, the
 * status and body reader it returns, and its errors when the reply has no status line, nothing
 * listens, or the token file is missing. The fixture writes the sample token to a temporary file
 * and points VORNA_CLIENT_TOKEN_FILE at it for each test's lifetime.
 */
#include <gtest/gtest.h>

#include "api/port.h"
#include "api/stream.h"
#include "api/token.h"
#include "support/scripted_peer.h"
#include "support/test_env.h"

namespace vorna {
namespace {

using test_support::PeerScript;
using test_support::ScopedEnv;
using test_support::ScriptedPeer;

class OpenEventStream : public ::testing::Test {
protected:
    test_support::TempDir folder;
    // Declared after `folder`, so the token file exists before the variable names it, and the
    // variable is restored before the folder goes away.
    ScopedEnv token_file{"VORNA_CLIENT_TOKEN_FILE",
                         folder.write("client.token", test_support::sample_client_token() + "\n").string()};
    std::uint16_t port = test_support::test_daemon_port();
};

TEST_F(OpenEventStream, WritesTheStreamHeadAndGivesTheBody) {
    ScriptedPeer peer(
        {PeerScript{}.read_request().send("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n: hi\n").close()},
        port);
    auto opened = open_event_stream("/api/stream");
    ASSERT_TRUE(opened) << opened.error().text;
    EXPECT_EQ(opened->status, 200);
    std::string line;
    ASSERT_TRUE(read_stream_line(opened->reader, line));
    EXPECT_EQ(line, ": hi\n");
    // The peer must have received byte for byte what build_stream_request_head makes for the same
    // path, port and token.
    EXPECT_EQ(peer.received(0), build_stream_request_head("/api/stream", port, test_support::sample_client_token()));
    EXPECT_EQ(daemon_port(), port);
}

TEST_F(OpenEventStream, GivesOtherStatusesBack) {
    ScriptedPeer peer({PeerScript{}.read_request().send("HTTP/1.1 404 Not Found\r\n\r\n").close()}, port);
    auto opened = open_event_stream("/api/pulse");
    ASSERT_TRUE(opened);
    // A non-200 status is still a successful open; the caller decides what the status means.
    EXPECT_EQ(opened->status, 404);
    std::string line;
    auto read = read_stream_line(opened->reader, line);
    ASSERT_TRUE(read);
    // The peer closed right after the head, so the first read of the body returns 0 bytes, which
    // marks the end of the stream.
    EXPECT_EQ(*read, 0u);
}

TEST_F(OpenEventStream, ReportsABadStatusLine) {
    ScriptedPeer peer({PeerScript{}.read_request().close()}, port);
    auto opened = open_event_stream("/api/stream");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, IoErrorKind::invalid_data);
    EXPECT_EQ(opened.error().text, "bad status line");
}

// No peer is made in this test, so nothing listens on the port.
TEST_F(OpenEventStream, ReportsARefusedConnection) {
    auto opened = open_event_stream("/api/stream");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, IoErrorKind::connection_refused);
}

TEST_F(OpenEventStream, WithoutATokenConnectsNowhere) {
    ScriptedPeer peer({PeerScript{}.read_request().send("HTTP/1.1 200 OK\r\n\r\n").close()}, port);
    auto missing = (folder.path() / "missing.token").string();
    ScopedEnv no_token{"VORNA_CLIENT_TOKEN_FILE", missing};
    auto opened = open_event_stream("/api/stream");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, IoErrorKind::permission_denied);
    EXPECT_EQ(opened.error().text, not_paired_message(missing));
    // The missing token is caught before any connection: the peer accepted nothing.
    EXPECT_EQ(peer.accepted(), 0u);
}

}  // namespace
}  // namespace vorna
