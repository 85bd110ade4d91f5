#pragma once
// A tiny loopback TCP server for tests that replays a script per accepted connection: exact bytes,
// pauses, partial writes, early closes, resets, or never answering. It records the exact bytes it
// received on each connection.
//
//   vorna::test_support::ScriptedPeer peer({
//       vorna::test_support::PeerScript{}.read_request().send("HTTP/1.1 200 OK\r\n\r\n{}").close()});
//   ... connect to peer.port() ...
//   EXPECT_EQ(peer.received(0), "GET / HTTP/1.1\r\n...");
//
// Connection i runs script i; after the last script the listener closes, so further connects are
// refused. A script that ends without close() closes the connection when it ends.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/socket.h"

namespace vorna::test_support {

struct PeerStep {
    enum class Kind {
        read_request,  // read a head up to the empty line, plus a Content-Length body
        read_bytes,    // read exactly `count` bytes (or until the client closes)
        read_to_end,   // read until the client closes its sending side
        send,          // one write of `bytes`
        send_pieces,   // `bytes` in writes of `count` bytes, `delay` between them
        pause,         // wait `delay`
        close,         // close the connection (a graceful end of stream)
        reset,         // close with an RST (linger 0)
        hold,          // never answer: keep the connection open until the peer is destroyed
        wait_gate,     // wait until open_gate() (the connection closes if the peer stops first)
    };
    Kind kind = Kind::pause;
    std::string bytes;
    std::size_t count = 0;
    std::chrono::milliseconds delay{0};
};

class PeerScript {
public:
    PeerScript& read_request();
    PeerScript& read_bytes(std::size_t count);
    PeerScript& read_to_end();
    PeerScript& send(std::string bytes);
    PeerScript& send_pieces(std::string bytes, std::size_t piece, std::chrono::milliseconds delay);
    PeerScript& pause(std::chrono::milliseconds delay);
    PeerScript& close();
    PeerScript& reset();
    PeerScript& hold();
    PeerScript& wait_gate();

    const std::vector<PeerStep>& steps() const { return steps_; }

private:
    std::vector<PeerStep> steps_;
};

class ScriptedPeer {
public:
    // Listens on 127.0.0.1 at `port` (0: any free port).
    explicit ScriptedPeer(std::vector<PeerScript> scripts, std::uint16_t port = 0);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    std::uint16_t port() const { return port_; }

    // The bytes received on connection `index`, waiting (up to `wait`) until its script has ended.
    std::string received(std::size_t index = 0, std::chrono::milliseconds wait = std::chrono::seconds(10));

    // Waits until the script of connection `index` has ended, so its connection is closed (false on
    // time-out). A read_to_end() step ends when the client closes.
    bool wait_script_ended(std::size_t index, std::chrono::milliseconds wait);

    // How many connections have been accepted so far.
    std::size_t accepted() const;

    // Waits until `count` connections have been accepted (false on time-out).
    bool wait_accepted(std::size_t count, std::chrono::milliseconds wait = std::chrono::seconds(10));

    // Waits until every script has its connection and the listener is closed, so that a later
    // connect is refused rather than queued and reset (false on time-out).
    bool wait_listener_closed(std::chrono::milliseconds wait = std::chrono::seconds(10));

    // Lets every script waiting at wait_gate() go on, and every later one pass it.
    void open_gate();

    // Ends every waiting step at once (hold and pause steps close their connection) and stops
    // accepting. The destructor does the same.
    void release();

private:
    struct Connection;
    void accept_loop();
    void run_script(Connection& connection, const PeerScript& script);

    std::vector<PeerScript> scripts_;
    NativeSocket listener_ = invalid_native_socket;
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool gate_open_ = false;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::thread acceptor_;
};

// A port for tests of code that reaches the daemon through daemon_port(): a free loopback port,
// picked when the test program starts, with VORNA_DESKTOP_PORT set to it before daemon_port() can
// read it; every call gives the same port. Give it to ScriptedPeer as `port`:
//   ScriptedPeer peer({script}, test_daemon_port());
std::uint16_t test_daemon_port();

}  // namespace vorna::test_support
