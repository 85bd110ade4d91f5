/*
 * Wraps Winsock for blocking TCP streams on the loopback address. ensure_socket_library starts
 * Winsock once per process and connect_loopback calls it before creating a socket.
 * connect_loopback connects non-blocking so it can wait at most `limit`, then returns the socket
 * to blocking mode for read and write. The read timeout is both set as SO_RCVTIMEO and kept in the
 * Socket, where read polls with it before each recv.
 */
#include "platform/socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>

namespace vorna {
namespace {

SOCKET raw(NativeSocket handle) { return static_cast<SOCKET>(handle); }

// Winsock takes these timeouts as a DWORD of milliseconds.
std::expected<void, IoError> set_timeout(NativeSocket handle, int option, std::chrono::milliseconds limit) {
    const DWORD ms = static_cast<DWORD>(limit.count());
    if (::setsockopt(raw(handle), SOL_SOCKET, option, reinterpret_cast<const char*>(&ms), sizeof ms) != 0) {
        return std::unexpected(last_socket_error());
    }
    return {};
}

std::expected<void, IoError> set_blocking(SOCKET s, bool blocking) {
    u_long mode = blocking ? 0 : 1;
    if (::ioctlsocket(s, FIONBIO, &mode) != 0) return std::unexpected(last_socket_error());
    return {};
}

}  // namespace

void ensure_socket_library() {
    static std::once_flag once;
    // call_once makes concurrent first callers start Winsock exactly once.
    std::call_once(once, [] {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
    });
}

void Socket::close() {
    if (handle_ != invalid_native_socket) {
        ::closesocket(raw(handle_));
        // Resetting the handle makes a second close do nothing.
        handle_ = invalid_native_socket;
    }
}

std::expected<void, IoError> Socket::set_read_timeout(std::chrono::milliseconds limit) {
    // Kept for the WSAPoll wait in read; zero or less skips that wait.
    read_timeout_ = limit;
    return set_timeout(handle_, SO_RCVTIMEO, limit);
}

std::expected<void, IoError> Socket::set_write_timeout(std::chrono::milliseconds limit) {
    return set_timeout(handle_, SO_SNDTIMEO, limit);
}

std::expected<std::size_t, IoError> Socket::read(char* buffer, std::size_t size) {
    if (read_timeout_.count() > 0) {
        WSAPOLLFD entry{raw(handle_), POLLRDNORM, 0};
        const int ready = ::WSAPoll(&entry, 1, static_cast<int>(read_timeout_.count()));
        if (ready == SOCKET_ERROR) return std::unexpected(last_socket_error());
        // No data within the timeout is reported as WSAETIMEDOUT, as a connect that times out is.
        if (ready == 0) return std::unexpected(system_io_error(WSAETIMEDOUT));
    }
    // recv takes an int length, so a request is capped at 2^30 bytes; a 3 GiB buffer asks for
    // 1073741824, and the caller sees a shorter read.
    const int want = static_cast<int>(std::min<std::size_t>(size, 1u << 30));
    const int n = ::recv(raw(handle_), buffer, want, 0);
    if (n == SOCKET_ERROR) {
        // A connection the peer shut down gracefully reads as the end of the stream.
        if (::WSAGetLastError() == WSAESHUTDOWN) return std::size_t{0};
        return std::unexpected(last_socket_error());
    }
    return static_cast<std::size_t>(n);
}

std::expected<std::size_t, IoError> Socket::write(std::string_view bytes) {
    const int want = static_cast<int>(std::min<std::size_t>(bytes.size(), 1u << 30));
    const int n = ::send(raw(handle_), bytes.data(), want, 0);
    if (n == SOCKET_ERROR) return std::unexpected(last_socket_error());
    return static_cast<std::size_t>(n);
}

// Half-closes the sending side; reads stay possible.
void Socket::shutdown_write() {
    if (handle_ != invalid_native_socket) ::shutdown(raw(handle_), SD_SEND);
}

std::expected<Socket, IoError> connect_loopback(std::uint16_t port, std::chrono::milliseconds limit) {
    ensure_socket_library();
    // No handle inheritance, so child processes do not keep the connection open.
    const SOCKET s = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) return std::unexpected(last_socket_error());
    // Wrapped at once so every early return below goes through Socket's destructor.
    Socket socket(static_cast<NativeSocket>(s));
    if (auto r = set_blocking(s, false); !r) return std::unexpected(r.error());

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (::WSAGetLastError() != WSAEWOULDBLOCK) return std::unexpected(last_socket_error());
        fd_set writable;
        fd_set failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        FD_SET(s, &failed);
        timeval tv{};
        // 2500 ms becomes 2 s and 500000 µs.
        tv.tv_sec = static_cast<long>(limit.count() / 1000);
        tv.tv_usec = static_cast<long>((limit.count() % 1000) * 1000);
        // The first argument is ignored by Winsock; success shows in the writable set, failure in
        // the exception set.
        const int ready = ::select(0, nullptr, &writable, &failed, &tv);
        if (ready == SOCKET_ERROR) return std::unexpected(last_socket_error());
        if (ready == 0) return std::unexpected(system_io_error(WSAETIMEDOUT));
        int failure = 0;
        int length = sizeof failure;
        if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&failure), &length) != 0) {
            return std::unexpected(last_socket_error());
        }
        // SO_ERROR carries the connect's own error when there is one; a failed set without it is
        // reported as refused.
        if (failure != 0) return std::unexpected(system_io_error(failure));
        if (FD_ISSET(s, &failed)) return std::unexpected(system_io_error(WSAECONNREFUSED));
    }
    // Back to blocking, which read and write rely on.
    if (auto r = set_blocking(s, true); !r) return std::unexpected(r.error());
    return socket;
}

}  // namespace vorna
