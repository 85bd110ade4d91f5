#pragma once
// Who owns the daemon's side of our loopback connection, asked of the kernel's socket diagnostics.

#include <cstdint>
#include <functional>

#include "platform/posix/sock_diag.h"
#include "platform/tcp_owner.h"

namespace vorna {

struct SockDiagOwner {
    enum class Kind {
        owner,        // `uid` owns the socket, or the listener that takes the connection
        none,         // the kernel knows the connection, but neither it nor a listener settles the owner
        unavailable,  // the interface refused, answered in another form, or knew of no socket at all
                      // (which is also what a kernel without TCP diagnostics answers)
    };
    Kind kind = Kind::unavailable;
    std::uint32_t uid = 0;
};

// One exact lookup: the socket whose own endpoint is `local` and whose peer is `remote`.
using SockDiagAsk =
    std::function<SockDiagAnswer(SockDiagFamily family, const TcpEndpoint& local, const TcpEndpoint& remote)>;

// The owner of the socket at `peer` connected to `ours`, asked as IPv4 and then as IPv6 (IPv4
// endpoints in their mapped form: a dual-stack listener on [::] accepts 127.0.0.1 too). A
// connection still half open (a listener that defers accepting until data comes keeps it so) is
// reported with uid 0 whoever listens, so its owner is taken from the listener on the peer's port
// instead, asked the same way; the kernel answers a lookup it finds no connection for with that
// listener itself.
SockDiagOwner sock_diag_peer_owner(const TcpEndpoint& ours, const TcpEndpoint& peer, const SockDiagAsk& ask);

}  // namespace vorna
