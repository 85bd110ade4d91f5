// The scripted peer itself: what other tests rely on when they read back a request.
#include <gtest/gtest.h>

#include <thread>

#include "platform/socket.h"
#include "support/scripted_peer.h"

namespace vorna {
namespace {

using namespace std::chrono_literals;
using test_support::PeerScript;
using test_support::ScriptedPeer;

// The head arrives first and the body follows in two pieces 30 ms apart. "done" is sent only after
// read_request has waited for all five bytes the Content-Length names, so received() holds the
// head followed by "abcde".
TEST(ScriptedPeer, ReadRequestWaitsForABodyThatComesLater) {
    ScriptedPeer peer({PeerScript{}.read_request().send("done").close()});
    auto socket = connect_loopback(peer.port());
    ASSERT_TRUE(socket);
    ASSERT_TRUE(socket->write_all("POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\n"));
    std::this_thread::sleep_for(30ms);
    ASSERT_TRUE(socket->write_all("ab"));
    std::this_thread::sleep_for(30ms);
    ASSERT_TRUE(socket->write_all("cde"));
    ASSERT_TRUE(socket->set_read_timeout(5s));
    char buffer[16] = {};
    auto n = socket->read(buffer, sizeof buffer);
    ASSERT_TRUE(n);
    EXPECT_EQ(std::string(buffer, *n), "done");
    EXPECT_EQ(peer.received(), "POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nabcde");
}

TEST(ScriptedPeer, OneScriptPerConnectionThenRefused) {
    // Connections take the scripts in order: the first gets "1" and the second gets "2".
    ScriptedPeer peer({PeerScript{}.send("1").close(), PeerScript{}.send("2").close()});
    for (const char* expected : {"1", "2"}) {
        auto socket = connect_loopback(peer.port());
        ASSERT_TRUE(socket);
        char c = 0;
        ASSERT_EQ(socket->read(&c, 1).value_or(0), 1u);
        EXPECT_EQ(std::string(1, c), expected);
    }
    ASSERT_TRUE(peer.wait_accepted(2));
    peer.received(1);
    // With both scripts used, a third connection is expected to be refused within 500 ms.
    auto refused = connect_loopback(peer.port(), 500ms);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, IoErrorKind::connection_refused);
}

TEST(ScriptedPeer, ReleaseEndsAHold) {
    // A held connection stays open and sends nothing until release().
    ScriptedPeer peer({PeerScript{}.hold()});
    auto socket = connect_loopback(peer.port());
    ASSERT_TRUE(socket);
    ASSERT_TRUE(peer.wait_accepted(1));
    peer.release();
    ASSERT_TRUE(socket->set_read_timeout(5s));
    char c = 0;
    // A read of 0 bytes is the end of the stream after release; 99 would mark a read that failed
    // or timed out.
    EXPECT_EQ(socket->read(&c, 1).value_or(99), 0u);
}

}  // namespace
}  // namespace vorna
