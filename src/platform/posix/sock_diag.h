#pragma once
// The kernel's socket-diagnostics netlink interface (NETLINK_SOCK_DIAG), asked about one TCP
// socket: the kernel finds it in its hash tables, so an answer costs the same on a machine with
// ten sockets or a hundred thousand.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/tcp_owner.h"

namespace vorna {

enum class SockDiagFamily { ipv4, ipv6 };

// A TCP socket as the kernel describes it. IPv4 addresses are held IPv4-mapped, as in TcpEndpoint.
struct SockDiagSocket {
    TcpEndpoint local;
    TcpEndpoint remote;
    std::uint8_t state = 0;  // the kernel's TCP state (1 established, 3 SYN_RECV, 6 TIME_WAIT, 10 listen, ...)
    std::uint32_t uid = 0;
    std::uint32_t inode = 0;  // 0: the socket belongs to no open file
};

inline constexpr std::uint8_t tcp_state_listen = 10;

// What one answer says.
struct SockDiagAnswer {
    enum class Kind {
        found,
        not_found,  // no such socket (also what a kernel without TCP diagnostics says)
        unusable,   // another error, or bytes of another form: the interface cannot be relied on
    };
    Kind kind = Kind::unusable;
    SockDiagSocket socket;  // for found
};

// The request for the socket whose own endpoint is `local` and whose peer is `remote` (an exact
// lookup, not a dump). For ipv6, IPv4 endpoints go in their IPv4-mapped form; for ipv4, both must be
// IPv4-mapped. A `remote` of address and port 0 asks, in effect, for the listener on `local`.
std::vector<std::uint8_t> sock_diag_request(SockDiagFamily family, const TcpEndpoint& local, const TcpEndpoint& remote,
                                            std::uint32_t sequence);

// The kernel's answer to the request numbered `sequence`: its first message of that number.
SockDiagAnswer parse_sock_diag_answer(std::span<const std::uint8_t> bytes, std::uint32_t sequence);

// Sends the request on a fresh netlink socket and reads the answer; unusable when the system
// refuses the socket or the exchange (a sandbox may).
SockDiagAnswer ask_sock_diag(SockDiagFamily family, const TcpEndpoint& local, const TcpEndpoint& remote);

}  // namespace vorna
