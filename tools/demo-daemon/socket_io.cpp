/*
 * Wraps POSIX descriptors in a move-only owner and supplies the blocking I/O the daemon's
 * connections use: opening a loopback listener, writing whole buffers, checking whether the peer
 * has left, and ending a connection either in order or with a reset. The send helpers pass
 * MSG_NOSIGNAL, so a closed peer yields a false return instead of a signal.
 */
#include "socket_io.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>

namespace vorna::demo {

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        // Closes the descriptor held so far before taking the other's; the self-check keeps a
        // self-move from closing its own descriptor.
        reset();
        fd_ = other.release();
    }
    return *this;
}

Socket::~Socket() { reset(); }

int Socket::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void Socket::reset() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

Socket open_loopback_listener(std::uint16_t port) {
    Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!s.valid()) return {};
    int one = 1;
    ::setsockopt(s.fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Returning an empty Socket destroys s, which closes the descriptor.
    if (::bind(s.fd(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return {};
    if (::listen(s.fd(), 128) != 0) return {};
    return s;
}

std::uint16_t local_port(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
    return ntohs(addr.sin_port);
}

void set_timeouts(int fd, int recv_ms, int send_ms) {
    // Splits milliseconds into seconds and microseconds, e.g. 1500 gives {1, 500000}.
    timeval rcv{recv_ms / 1000, (recv_ms % 1000) * 1000};
    timeval snd{send_ms / 1000, (send_ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &rcv, sizeof rcv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &snd, sizeof snd);
}

bool send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // A zero-length send or any other error, including a time-out set by set_timeouts, ends
        // the write.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool send_all(int fd, std::string_view first, std::string_view second) {
    while (!first.empty()) {
        iovec parts[2] = {{const_cast<char*>(first.data()), first.size()},
                          {const_cast<char*>(second.data()), second.size()}};
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = 2;
        ssize_t n = ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        auto sent = static_cast<std::size_t>(n);
        if (sent < first.size()) {
            first.remove_prefix(sent);
            continue;
        }
        // With a 100-byte head and a 1000-byte body, a 300-byte partial send uses up the head and
        // 200 bytes of the body; the rest goes out through the one-part send_all.
        second.remove_prefix(sent - first.size());
        first = {};
    }
    return send_all(fd, second);
}

bool peer_gone(int fd) {
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, 0);
    if (r < 0) return errno != EINTR;
    if (r == 0) return false;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return true;
    // Readable: either stray bytes (ignored) or the end of the stream.
    char byte;
    ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    // Only the end of the stream or a real error counts; the one byte read is thrown away.
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void abort_connection(Socket& socket) {
    if (!socket.valid()) return;
    // Lingering with a zero time-out makes close send a reset.
    linger l{1, 0};
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_LINGER, &l, sizeof l);
    socket.reset();
}

void finish_connection(Socket& socket) {
    if (!socket.valid()) return;
    ::shutdown(socket.fd(), SHUT_WR);
    // Drain what the peer still sends (briefly), so closing does not turn into a reset.
    char buf[4096];
    // The drain is bounded: at most 64 reads of up to 4096 bytes, each after at most 200 ms of
    // waiting.
    for (int i = 0; i < 64; ++i) {
        pollfd p{socket.fd(), POLLIN, 200};
        if (::poll(&p, 1, 200) <= 0) break;
        ssize_t n = ::recv(socket.fd(), buf, sizeof buf, MSG_DONTWAIT);
        if (n <= 0) break;
    }
    socket.reset();
}

}  // namespace vorna::demo
