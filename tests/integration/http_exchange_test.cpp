// send_request on a real loopback socket against the scripted peer: exact request bytes, limits at
// their edges, partial and slow replies, early closes, resets, silence and refusals.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "api/http.h"
#include "api/port.h"
#include "platform/socket.h"
#include "support/scripted_peer.h"
#include "support/test_env.h"

namespace vorna {
namespace {

using namespace std::chrono_literals;
using test_support::PeerScript;
using test_support::ScriptedPeer;

// Every exchange here sends the sample client token, built once for the file.
const std::string token = test_support::sample_client_token();

// Runs one scripted peer on the test daemon port and one request against it: GET /api/state
// without a body, POST with one. The peer is destroyed only after send_request returns.
std::expected<DaemonResponse, IoError> run_exchange(PeerScript script, std::chrono::milliseconds read_timeout = 5s,
                                                    std::optional<std::string_view> body = std::nullopt) {
    ScriptedPeer peer({std::move(script)}, test_support::test_daemon_port());
    return send_request(body ? "POST" : "GET", "/api/state", token, body, read_timeout);
}

// A 200 head with only a Content-Length, ending in the blank line.
std::string head_with_length(std::size_t length) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

TEST(HttpExchange, WritesTheExactGetHead) {
    ScriptedPeer peer({PeerScript{}.read_request().send(head_with_length(2) + "{}").close()},
                      test_support::test_daemon_port());
    auto reply = send_request("GET", "/api/pulse", token, std::nullopt, 5s);
    ASSERT_TRUE(reply) << reply.error().text;
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, "{}");
    // Header order, Connection: close and the token as the last header are all part of the
    // expected bytes.
    EXPECT_EQ(peer.received(), "GET /api/pulse HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(daemon_port()) +
                                   "\r\nUser-Agent: vorna-desktop\r\nAccept: application/json\r\nConnection: close\r\n"
                                   "X-VORNA-Token: " +
                                   token + "\r\n\r\n");
}

TEST(HttpExchange, WritesThePostHeadThenTheBody) {
    ScriptedPeer peer({PeerScript{}.read_request().send(head_with_length(0)).close()},
                      test_support::test_daemon_port());
    ASSERT_TRUE(send_request("POST", "/api/score-coach", token, std::string_view("{}"), 5s));
    const std::string received = peer.received();
    EXPECT_TRUE(received.starts_with("POST /api/score-coach HTTP/1.1\r\n"));
    // A POST adds Content-Type and Content-Length after the token, and then the body.
    EXPECT_TRUE(received.ends_with("X-VORNA-Token: " + token +
                                   "\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}"))
        << received;
}

TEST(HttpExchange, SlowReplyInPiecesIsReadToItsEnd) {
    // Each wait is within the time-out, the whole reply is not.
    const std::string body(300, 'x');
    // The head here is 40 bytes, so 340 bytes go out as 9 pieces of 40 with 8 pauses of 60 ms,
    // about 480 ms in all: each wait is under the 250 ms limit, the whole reply is not.
    auto reply = run_exchange(
        PeerScript{}.read_request().send_pieces(head_with_length(body.size()) + body, 40, 60ms).close(), 250ms);
    ASSERT_TRUE(reply) << reply.error().text;
    EXPECT_EQ(reply->body, body);
}

TEST(HttpExchange, EarlyCloses) {
    // The head promises 10 bytes but only 4 arrive before the close.
    auto short_body = run_exchange(PeerScript{}.read_request().send(head_with_length(10) + "abcd").close());
    ASSERT_FALSE(short_body);
    EXPECT_EQ(short_body.error().kind, IoErrorKind::unexpected_eof);
    EXPECT_EQ(short_body.error().text, "failed to fill whole buffer");

    // The close comes after the status line but before the blank line.
    auto after_status = run_exchange(PeerScript{}.read_request().send("HTTP/1.1 200 OK\r\n").close());
    ASSERT_FALSE(after_status);
    EXPECT_EQ(after_status.error().text, "headers ended early");

    // No bytes at all before the close count as a bad status line.
    auto nothing = run_exchange(PeerScript{}.read_request().close());
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.error().text, "bad status line");
}

TEST(HttpExchange, ResetKeepsItsKindAndSystemText) {
    // The reset comes after a partial head, and the error keeps both its kind and the system's
    // text.
    auto reply = run_exchange(PeerScript{}.read_request().send("HTTP/1.1 200 OK\r\n").pause(50ms).reset());
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().kind, IoErrorKind::connection_reset);
    EXPECT_EQ(reply.error().text, "Connection reset by peer (os error 104)");
}

TEST(HttpExchange, SilentPeerTimesOut) {
    const auto start = std::chrono::steady_clock::now();
    // hold keeps the connection open without sending; the request must fail well under 3 s even
    // though the peer never closes.
    auto reply = run_exchange(PeerScript{}.read_request().hold(), 200ms);
    ASSERT_FALSE(reply);
    // Silence before any reply may be reported either as would_block or as timed_out.
    EXPECT_TRUE(reply.error().kind == IoErrorKind::would_block || reply.error().kind == IoErrorKind::timed_out);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    // Silence in the middle of the body counts the same.
    auto mid_body = run_exchange(PeerScript{}.read_request().send(head_with_length(10) + "abc").hold(), 200ms);
    ASSERT_FALSE(mid_body);
    EXPECT_EQ(mid_body.error().kind, IoErrorKind::would_block);
}

TEST(HttpExchange, RefusedWhenNothingListens) {
    std::uint16_t port = 0;
    {
        // Port 0 lets the peer take a free port; once it is destroyed nothing listens there.
        ScriptedPeer peer({}, 0);  // no scripts: the listener closes at once
        port = peer.port();
    }
    auto connected = connect_loopback(port, 500ms);
    ASSERT_FALSE(connected);
    EXPECT_EQ(connected.error().kind, IoErrorKind::connection_refused);
    EXPECT_EQ(connected.error().text, "Connection refused (os error 111)");
}

TEST(HttpExchange, ConnectGivesUpAtItsLimit) {
    // A listener whose queue is full drops further connection attempts.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Backlog 0 and no accept: the queue fills after a few connects, and a later connect must time
    // out within its 200 ms instead of being refused.
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const std::uint16_t port = ntohs(address.sin_port);
    std::vector<Socket> fillers;
    std::optional<IoError> failure;
    for (int i = 0; i < 8 && !failure; ++i) {
        auto connected = connect_loopback(port, 200ms);
        if (connected) {
            fillers.push_back(std::move(*connected));
        } else {
            failure = connected.error();
        }
    }
    ::close(listener);
    ASSERT_TRUE(failure) << "the listen queue never filled";
    EXPECT_EQ(failure->kind, IoErrorKind::timed_out);
}

TEST(HttpExchange, LineLimitOverTheSocket) {
    const auto reply_with_line = [](std::size_t line_length) {
        // The header line is "X: " plus line_length - 5 'v's plus CRLF, so its full length with
        // CRLF is line_length; substr(17) drops the status line from head_with_length(0), keeping
        // only the Content-Length and blank line. For 16384 the value holds 16379 'v's.
        return "HTTP/1.1 200 OK\r\nX: " + std::string(line_length - 5, 'v') + "\r\n" + head_with_length(0).substr(17);
    };
    // The line at the limit goes in 5000-byte pieces 1 ms apart, so it spans several reads.
    auto at_limit = run_exchange(PeerScript{}.read_request().send_pieces(reply_with_line(16384), 5000, 1ms).close());
    ASSERT_TRUE(at_limit) << at_limit.error().text;
    EXPECT_EQ(at_limit->headers.front().value.size(), 16384u - 5);
    auto over = run_exchange(PeerScript{}.read_request().send(reply_with_line(16385)).close());
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().text, "header line too long");
}

TEST(HttpExchange, HeaderCountOverTheSocket) {
    std::string headers;
    // 64 headers are accepted; a 65th makes the reply fail.
    for (int i = 0; i < 64; ++i) headers += "H" + std::to_string(i) + ": v\r\n";
    auto full = run_exchange(PeerScript{}.read_request().send("HTTP/1.1 200 OK\r\n" + headers + "\r\n").close());
    ASSERT_TRUE(full) << full.error().text;
    EXPECT_EQ(full->headers.size(), 64u);
    auto over =
        run_exchange(PeerScript{}.read_request().send("HTTP/1.1 200 OK\r\n" + headers + "H: v\r\n\r\n").close());
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().text, "too many headers");
}

TEST(HttpExchange, BodyLimitsOverTheSocket) {
    const std::string body(max_body_bytes, 'b');
    // A body of exactly max_body_bytes is accepted both with a Content-Length and when read until
    // the close; one byte more fails.
    auto announced = run_exchange(PeerScript{}.read_request().send(head_with_length(body.size()) + body).close());
    ASSERT_TRUE(announced) << announced.error().text;
    EXPECT_EQ(announced->body.size(), max_body_bytes);

    auto unannounced = run_exchange(PeerScript{}.read_request().send("HTTP/1.1 200 OK\r\n\r\n" + body).close());
    ASSERT_TRUE(unannounced) << unannounced.error().text;
    EXPECT_EQ(unannounced->body, body);

    auto one_more = run_exchange(PeerScript{}.read_request().send("HTTP/1.1 200 OK\r\n\r\n" + body + "b").close());
    ASSERT_FALSE(one_more);
    EXPECT_EQ(one_more.error().text, "body too large");

    // Refused from the head alone: the body is never waited for.
    auto too_long = run_exchange(PeerScript{}.read_request().send(head_with_length(max_body_bytes + 1)).hold(), 5s);
    ASSERT_FALSE(too_long);
    EXPECT_EQ(too_long.error().text, "body too large");
}

TEST(HttpExchange, BytesAfterTheAnnouncedLengthAreLeft) {
    // The connection stays open, so the client stops after the 3 announced bytes instead of
    // reading until the close.
    auto reply = run_exchange(PeerScript{}.read_request().send(head_with_length(3) + "abcdef").hold(), 5s);
    ASSERT_TRUE(reply) << reply.error().text;
    EXPECT_EQ(reply->body, "abc");
}

}  // namespace
}  // namespace vorna
