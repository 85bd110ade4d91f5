/*
 * Runs a listener as another user: the constructor forks a child that drops to the given uid,
 * binds and listens on the port, then writes one ready byte on a pipe, which the parent waits up
 * to 5 s for. For each accepted connection the child reads until the request head ends, the client
 * closes or a second of silence passes, closes the connection, and sends a 4-byte length followed
 * by the bytes. next_connection reads these frames in the order the connections came, and the
 * destructor kills and reaps the child.
 */
#include "foreign_listener.h"

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace vorna::test_support {
namespace {

constexpr char ready_mark = 'R';
constexpr int silence_ms = 1000;
constexpr int defer_accept_seconds = 30;

// Loops over partial writes; a write of zero bytes or an error gives false.
bool write_all(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Each piece waits up to `wait_ms`, so a value arriving in several pieces can take longer in
// total; a time-out, an error or end of file gives false.
bool read_all(int fd, void* data, std::size_t size, int wait_ms) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, wait_ms) <= 0) return false;
        const ssize_t n = ::read(fd, bytes, size);
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The connection's bytes up to the end of a request head, the client's close or a pause.
std::string take_connection(int fd) {
    std::string received;
    char buffer[4096];
    // Searches all received bytes each round, so a head whose blank line is split across two reads
    // is still found.
    while (received.find("\r\n\r\n") == std::string::npos) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, silence_ms) <= 0) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    return received;
}

int bound_listener(std::uint16_t port, ListenerAddress where) {
    int on = 1;
    if (where == ListenerAddress::loopback) {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? listener : -1;
    }
    const int listener = ::socket(AF_INET6, SOCK_STREAM, 0);
    int off = 0;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(port);
    address.sin6_addr = in6addr_any;
    return ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? listener : -1;
}

[[noreturn]] void run_child(std::uint16_t port, uid_t uid, ListenerAddress where, Accepting accepting, int to_parent) {
    // setgroups must run while still root, and setgid before setuid, because after setuid the
    // process can no longer change its groups or group. The exit codes 2, 3 and 4 only show up to
    // the parent as a missing ready byte.
    if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(2);
    const int listener = bound_listener(port, where);
    if (listener < 0) ::_exit(3);
    if (accepting == Accepting::on_first_data &&
        ::setsockopt(listener, IPPROTO_TCP, TCP_DEFER_ACCEPT, &defer_accept_seconds, sizeof defer_accept_seconds) !=
            0) {
        ::_exit(3);
    }
    if (::listen(listener, 8) != 0) ::_exit(3);
    // The ready byte is written only after listen succeeds, so a ready listener already takes
    // connections.
    if (!write_all(to_parent, &ready_mark, 1)) ::_exit(4);
    for (;;) {
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0) continue;
        const std::string received = take_connection(connection);
        ::close(connection);
        // The length goes in host byte order, which is fine because the same machine reads it.
        const std::uint32_t size = static_cast<std::uint32_t>(received.size());
        // A failed write means the parent has closed its end of the pipe, so the child has no one
        // to report to and exits.
        if (!write_all(to_parent, &size, sizeof size) || !write_all(to_parent, received.data(), received.size())) {
            ::_exit(0);
        }
    }
}

}  // namespace

// Changing groups and user id needs root, so tests skip without it.
bool ForeignListener::can_start() { return ::geteuid() == 0; }

ForeignListener::ForeignListener(std::uint16_t port, uid_t uid, ListenerAddress address, Accepting accepting) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return;
    child_ = ::fork();
    // run_child never returns, so only the parent runs past this block.
    if (child_ == 0) {
        ::close(pipe_ends[0]);
        run_child(port, uid, address, accepting, pipe_ends[1]);
    }
    ::close(pipe_ends[1]);
    from_child_ = pipe_ends[0];
    char mark = 0;
    // A failed fork leaves child_ at -1 and ready_ false; a failed pipe returns earlier with the
    // same defaults.
    ready_ = child_ > 0 && read_all(from_child_, &mark, 1, 5000) && mark == ready_mark;
}

ForeignListener::~ForeignListener() {
    // The child loops forever, so it is killed rather than asked to stop, then reaped so it leaves
    // no zombie.
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    if (from_child_ >= 0) ::close(from_child_);
}

std::optional<std::string> ForeignListener::next_connection(std::chrono::milliseconds wait) {
    std::uint32_t size = 0;
    // `wait` bounds the wait for the length prefix; the bytes after it get 5 s per piece.
    if (!read_all(from_child_, &size, sizeof size, static_cast<int>(wait.count()))) return std::nullopt;
    std::string received(size, '\0');
    if (!read_all(from_child_, received.data(), size, 5000)) return std::nullopt;
    return received;
}

}  // namespace vorna::test_support
