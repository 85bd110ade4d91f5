/*
 * Implements the POSIX side of Socket and connect_loopback with BSD socket calls, where a
 * NativeSocket is an int descriptor recovered by fd_of. connect_loopback opens a non-blocking IPv4
 * socket and starts the connect. It then waits with poll until the socket is writable or the limit
 * passes, and reads the outcome from SO_ERROR. Finally it switches the socket back to blocking, so
 * that reads and writes are bounded by the time-outs set with set_read_timeout and
 * set_write_timeout. Errors are reported through last_socket_error or system_io_error.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

namespace vorna {
namespace {

int fd_of(NativeSocket handle) { return static_cast<int>(handle); }

// Splits milliseconds into the timeval the option takes: 2500 ms gives 2 s and 500000 µs. A limit
// of 0 gives a zero timeval, which the system reads as no limit.
std::expected<void, IoError> set_timeout(NativeSocket handle, int option, std::chrono::milliseconds limit) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(limit.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((limit.count() % 1000) * 1000);
    if (::setsockopt(fd_of(handle), SOL_SOCKET, option, &tv, sizeof tv) != 0) {
        return std::unexpected(last_socket_error());
    }
    return {};
}

// Reads the file status flags and writes them back with only O_NONBLOCK changed, so the other
// flags are kept.
std::expected<void, IoError> set_blocking(int fd, bool blocking) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0) return std::unexpected(last_socket_error());
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    if (::fcntl(fd, F_SETFL, wanted) != 0) return std::unexpected(last_socket_error());
    return {};
}

}  // namespace

void Socket::close() {
    if (handle_ != invalid_native_socket) {
        ::close(fd_of(handle_));
        handle_ = invalid_native_socket;
    }
}

std::expected<void, IoError> Socket::set_read_timeout(std::chrono::milliseconds limit) {
    // The limit is remembered in the object as well as set as the socket option; the POSIX read
    // here relies on the option alone.
    read_timeout_ = limit;
    return set_timeout(handle_, SO_RCVTIMEO, limit);
}

std::expected<void, IoError> Socket::set_write_timeout(std::chrono::milliseconds limit) {
    return set_timeout(handle_, SO_SNDTIMEO, limit);
}

std::expected<std::size_t, IoError> Socket::read(char* buffer, std::size_t size) {
    for (;;) {
        // Only EINTR is retried. A receive that reaches the SO_RCVTIMEO limit fails with the error
        // the system sets for it.
        const ssize_t n = ::recv(fd_of(handle_), buffer, size, 0);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return std::unexpected(last_socket_error());
    }
}

std::expected<std::size_t, IoError> Socket::write(std::string_view bytes) {
    for (;;) {
        // MSG_NOSIGNAL stops a send on a connection the peer has closed from raising SIGPIPE; the
        // send fails with EPIPE instead.
        const ssize_t n = ::send(fd_of(handle_), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return std::unexpected(last_socket_error());
    }
}

void Socket::shutdown_write() {
    if (handle_ != invalid_native_socket) ::shutdown(fd_of(handle_), SHUT_WR);
}

std::expected<Socket, IoError> connect_loopback(std::uint16_t port, std::chrono::milliseconds limit) {
    // SOCK_CLOEXEC keeps the descriptor out of child processes. The Socket takes ownership at
    // once, so every early return below closes it.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::unexpected(last_socket_error());
    Socket socket(fd);
    // Non-blocking, so connect returns EINPROGRESS at once instead of waiting for the system's own
    // connect time-out.
    if (auto r = set_blocking(fd, false); !r) return std::unexpected(r.error());

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS) return std::unexpected(last_socket_error());
        // The deadline is fixed once, so a poll interrupted by a signal resumes with only the time
        // left. For example, with a 3000 ms limit and an interruption after 1200 ms, the next poll
        // waits about 1800 ms.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::unexpected(system_io_error(ETIMEDOUT));
            pollfd entry{fd, POLLOUT, 0};
            const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
            if (ready < 0) {
                if (errno == EINTR) continue;
                return std::unexpected(last_socket_error());
            }
            // A poll result of 0 means the wait ran out before the socket became writable.
            if (ready == 0) return std::unexpected(system_io_error(ETIMEDOUT));
            break;
        }
        // Writability only says the connect has finished; SO_ERROR tells whether it succeeded, for
        // example ECONNREFUSED when nothing listens on the port.
        int failure = 0;
        socklen_t length = sizeof failure;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length) != 0) {
            return std::unexpected(last_socket_error());
        }
        if (failure != 0) return std::unexpected(system_io_error(failure));
    }
    // Back to blocking, so that read and write wait within their time-outs instead of failing at
    // once.
    if (auto r = set_blocking(fd, true); !r) return std::unexpected(r.error());
    return socket;
}

}  // namespace vorna

namespace vorna {
// There is nothing to start on POSIX; shared code can still call this on every system.
void ensure_socket_library() {}
}  // namespace vorna
