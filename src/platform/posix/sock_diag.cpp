/*
 * Asks the kernel's socket-diagnostics netlink interface about one TCP socket and turns its reply
 * into a SockDiagAnswer. sock_diag_request builds a single inet_diag_req_v2 message naming both
 * endpoints and a sequence number. ask_sock_diag opens a fresh NetlinkSocket, sends that request
 * to the kernel, reads one datagram and hands it to parse_sock_diag_answer. The parser walks the
 * netlink messages, takes the first one carrying the request's sequence number, and reads it
 * either as a socket description (socket_answer) or as an error (error_answer). A failure at any
 * step yields the default answer, whose kind is unusable.
 */
#include "platform/posix/sock_diag.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace vorna {
namespace {

// The one request of a fresh socket; its answer carries the same number.
constexpr std::uint32_t request_sequence = 1;
// The answer is queued while the request is sent; the time-out only keeps a broken kernel from
// holding the thread.
constexpr int answer_wait_seconds = 1;
// The reply is received in one read into a buffer of this size. A reply longer than the buffer is
// cut short, and the length check in parse_sock_diag_answer then treats it as unusable.
constexpr std::size_t answer_bytes = 8192;

// The header and request body are laid out back to back, so that nlmsg_len = sizeof request covers
// both and the whole struct can be copied out as the message bytes.
struct DiagRequest {
    nlmsghdr header;
    inet_diag_req_v2 body;
};

// TcpEndpoint holds IPv4 addresses in IPv4-mapped form, in the last 4 of its 16 bytes. For ipv4
// only bytes 12..15 go into the first word, and the other three words stay zero from the request's
// value-initialisation. For ipv6 all 16 bytes are copied.
void put_address(const TcpEndpoint& endpoint, SockDiagFamily family, __be32 (&words)[4]) {
    if (family == SockDiagFamily::ipv4) {
        std::memcpy(&words[0], endpoint.address.data() + 12, 4);
    } else {
        std::memcpy(words, endpoint.address.data(), 16);
    }
}

// The kernel fills the four address words the same way: for AF_INET only the first word holds the
// address, so bytes 0..3 are rebuilt as an IPv4-mapped endpoint. Ports arrive in network order and
// are turned into host order.
TcpEndpoint endpoint_of(std::uint8_t family, const __be32 (&words)[4], __be16 port) {
    std::array<std::uint8_t, 16> bytes{};
    std::memcpy(bytes.data(), words, 16);
    if (family == AF_INET) return ipv4_endpoint({bytes[0], bytes[1], bytes[2], bytes[3]}, ntohs(port));
    return TcpEndpoint{bytes, ntohs(port)};
}

// A payload shorter than an inet_diag_msg, or one for a family other than IPv4 or IPv6, gives the
// unusable default. Otherwise the endpoints, state, uid and inode are copied out with kind found.
SockDiagAnswer socket_answer(std::span<const std::uint8_t> payload) {
    inet_diag_msg message{};
    if (payload.size() < sizeof message) return {};
    std::memcpy(&message, payload.data(), sizeof message);
    if (message.idiag_family != AF_INET && message.idiag_family != AF_INET6) return {};
    SockDiagAnswer answer{SockDiagAnswer::Kind::found, {}};
    answer.socket.local = endpoint_of(message.idiag_family, message.id.idiag_src, message.id.idiag_sport);
    answer.socket.remote = endpoint_of(message.idiag_family, message.id.idiag_dst, message.id.idiag_dport);
    answer.socket.state = message.idiag_state;
    answer.socket.uid = message.idiag_uid;
    answer.socket.inode = message.idiag_inode;
    return answer;
}

// An NLMSG_ERROR payload starts with a negative errno. -ENOENT means the kernel has no such
// socket; any other code, including 0, gives unusable.
SockDiagAnswer error_answer(std::span<const std::uint8_t> payload) {
    int error = 0;
    if (payload.size() < sizeof error) return {};
    std::memcpy(&error, payload.data(), sizeof error);
    if (error == -ENOENT) return {SockDiagAnswer::Kind::not_found, {}};
    return {};
}

// Owns the netlink descriptor for one exchange and closes it on destruction. Copying is deleted so
// the descriptor is closed once. fd() is negative when socket() failed.
class NetlinkSocket {
public:
    NetlinkSocket() : fd_(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)) {}
    ~NetlinkSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;

    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::vector<std::uint8_t> sock_diag_request(SockDiagFamily family, const TcpEndpoint& local, const TcpEndpoint& remote,
                                            std::uint32_t sequence) {
    DiagRequest request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    request.header.nlmsg_flags = NLM_F_REQUEST;  // no NLM_F_DUMP: the one socket named
    request.header.nlmsg_seq = sequence;
    request.body.sdiag_family = family == SockDiagFamily::ipv4 ? AF_INET : AF_INET6;
    request.body.sdiag_protocol = IPPROTO_TCP;
    // All bits are set, so the socket matches whatever its TCP state is; listeners and TIME_WAIT
    // records are reported too.
    request.body.idiag_states = ~0u;
    request.body.id.idiag_sport = htons(local.port);
    request.body.id.idiag_dport = htons(remote.port);
    put_address(local, family, request.body.id.idiag_src);
    put_address(remote, family, request.body.id.idiag_dst);
    // With no cookie, the kernel looks the socket up by its endpoints alone.
    request.body.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    request.body.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    std::vector<std::uint8_t> bytes(sizeof request);
    std::memcpy(bytes.data(), &request, sizeof request);
    return bytes;
}

// Messages are walked in order, and a length below the header size or past the remaining bytes
// makes the whole reply unusable. Messages with another sequence number are skipped by their
// length rounded up to 4 bytes; for example, a 70-byte message moves the walk 72 bytes on. The
// first message with the request's number decides the result: a socket, an error, or anything
// else, which is unusable.
SockDiagAnswer parse_sock_diag_answer(std::span<const std::uint8_t> bytes, std::uint32_t sequence) {
    while (bytes.size() >= sizeof(nlmsghdr)) {
        nlmsghdr header{};
        std::memcpy(&header, bytes.data(), sizeof header);
        if (header.nlmsg_len < sizeof header || header.nlmsg_len > bytes.size()) return {};
        const auto payload = bytes.subspan(sizeof header, header.nlmsg_len - sizeof header);
        if (header.nlmsg_seq == sequence) {
            if (header.nlmsg_type == SOCK_DIAG_BY_FAMILY) return socket_answer(payload);
            if (header.nlmsg_type == NLMSG_ERROR) return error_answer(payload);
            return {};
        }
        const std::size_t next = NLMSG_ALIGN(header.nlmsg_len);
        // When nothing follows this message the walk stops, and since no message matched the
        // result is unusable.
        if (next >= bytes.size()) break;
        bytes = bytes.subspan(next);
    }
    return {};
}

// Each call uses its own socket, so its single request can always carry sequence 1.
SockDiagAnswer ask_sock_diag(SockDiagFamily family, const TcpEndpoint& local, const TcpEndpoint& remote) {
    const NetlinkSocket netlink;
    if (netlink.fd() < 0) return {};
    const timeval wait{answer_wait_seconds, 0};
    // Failing to set the one-second receive time-out makes the exchange unusable, rather than
    // letting the receive block.
    if (::setsockopt(netlink.fd(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0) return {};

    const auto request = sock_diag_request(family, local, remote, request_sequence);
    // A zeroed sockaddr_nl with only the family set addresses the kernel, whose port id is 0.
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    ssize_t sent = 0;
    do {
        sent = ::sendto(netlink.fd(), request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&kernel),
                        sizeof kernel);
    } while (sent < 0 && errno == EINTR);
    // A failed or short send makes the exchange unusable; sends interrupted by a signal are
    // repeated first.
    if (sent != static_cast<ssize_t>(request.size())) return {};

    std::array<std::uint8_t, answer_bytes> answer{};
    ssize_t received = 0;
    do {
        received = ::recv(netlink.fd(), answer.data(), answer.size(), 0);
    } while (received < 0 && errno == EINTR);
    // A time-out, error or empty read leaves the answer unusable.
    if (received <= 0) return {};
    return parse_sock_diag_answer(std::span(answer.data(), static_cast<std::size_t>(received)), request_sequence);
}

}  // namespace vorna
