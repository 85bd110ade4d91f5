#pragma once
// Loopback TCP client connections (POSIX sockets or Winsock).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string_view>

#include "platform/byte_reader.h"
#include "platform/io_error.h"

namespace vorna {

// A socket descriptor (int on POSIX, SOCKET on Windows) widened to one type.
using NativeSocket = std::intptr_t;
inline constexpr NativeSocket invalid_native_socket = -1;

inline constexpr std::chrono::milliseconds loopback_connect_limit{3000};

// An owned, connected socket; closing it (or destroying it) ends the connection.
class Socket final : public ByteReader {
public:
    Socket() = default;
    explicit Socket(NativeSocket handle) : handle_(handle) {}
    ~Socket() override;
    Socket(Socket&& other) noexcept;  // the time-outs move with the handle
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool is_open() const { return handle_ != invalid_native_socket; }
    NativeSocket native() const { return handle_; }
    void close();

    // Bound one wait of one receive / one send (SO_RCVTIMEO / SO_SNDTIMEO). Zero means no limit.
    std::expected<void, IoError> set_read_timeout(std::chrono::milliseconds limit);
    std::expected<void, IoError> set_write_timeout(std::chrono::milliseconds limit);

    // One receive; 0 at the end of the stream. Interrupted calls are repeated.
    std::expected<std::size_t, IoError> read(char* buffer, std::size_t size) override;

    // One send call; gives the bytes taken.
    std::expected<std::size_t, IoError> write(std::string_view bytes);

    // Writes all bytes in one send (repeated only for what a partial send left); a send that takes
    // nothing gives write_zero.
    std::expected<void, IoError> write_all(std::string_view bytes);

    // Ends the sending direction; the peer reads the end of the stream.
    void shutdown_write();

private:
    NativeSocket handle_ = invalid_native_socket;
    // Kept as well for systems that do not honour SO_RCVTIMEO on every receive (Wine): the Windows
    // read waits for readability within it first.
    std::chrono::milliseconds read_timeout_{0};
};

// Starts the socket library once per process (Winsock); nothing to do on POSIX.
void ensure_socket_library();

// Connects to 127.0.0.1 at `port`, giving up after `limit` (kind timed_out); a refusal gives
// kind connection_refused.
std::expected<Socket, IoError> connect_loopback(std::uint16_t port,
                                                std::chrono::milliseconds limit = loopback_connect_limit);

}  // namespace vorna
