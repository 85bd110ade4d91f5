#pragma once
// Small POSIX socket helpers for the demo daemon's loopback listeners.
#include <cstdint>
#include <string_view>

namespace vorna::demo {

// Owns one descriptor and closes it on destruction.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) {}
    Socket(Socket&& other) noexcept : fd_(other.release()) {}
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket();

    int fd() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    void reset();

private:
    int fd_ = -1;
};

// A TCP listener on 127.0.0.1 at the port (0 picks a free one); invalid on failure.
Socket open_loopback_listener(std::uint16_t port);

// The port a bound socket listens on, 0 when unknown.
std::uint16_t local_port(int fd);

// Per-wait receive and send time-outs, in milliseconds.
void set_timeouts(int fd, int recv_ms, int send_ms);

// Writes all bytes; false when the peer has gone or a send timed out.
bool send_all(int fd, std::string_view bytes);
// Both parts in one write where the socket takes them (a head and its body, without joining them).
bool send_all(int fd, std::string_view first, std::string_view second);

// True when the peer has closed its side or the connection failed (never blocks).
bool peer_gone(int fd);

// Closes with a reset instead of an orderly end, so the peer sees the connection aborted.
void abort_connection(Socket& socket);

// Ends the sending side and closes after a short drain, so the peer reads the whole reply.
void finish_connection(Socket& socket);

}  // namespace vorna::demo
