#include "platform/posix/sock_diag_owner.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vorna {
namespace {

bool is_ipv4_mapped(const TcpEndpoint& endpoint) {
    constexpr std::array<std::uint8_t, 12> prefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::equal(prefix.begin(), prefix.end(), endpoint.address.begin());
}

bool is_unspecified(const TcpEndpoint& endpoint) {
    return endpoint.address == std::array<std::uint8_t, 16>{} || endpoint.address == ipv4_endpoint({}, 0).address;
}

// The families to ask in, and the peer's "no endpoint" of the listener lookup.
struct Lookup {
    std::array<SockDiagFamily, 2> families;
    std::size_t count;
    TcpEndpoint nowhere;
};

Lookup lookup_for(const TcpEndpoint& peer) {
    if (is_ipv4_mapped(peer)) return {{SockDiagFamily::ipv4, SockDiagFamily::ipv6}, 2, ipv4_endpoint({}, 0)};
    return {{SockDiagFamily::ipv6, SockDiagFamily::ipv6}, 1, TcpEndpoint{}};
}

// A listener that can have accepted a connection to `peer`.
bool is_listener_for(const SockDiagSocket& socket, const TcpEndpoint& peer) {
    return socket.state == tcp_state_listen && socket.local.port == peer.port &&
           (socket.local.address == peer.address || is_unspecified(socket.local));
}

// The kernel keeps a half-open connection (SYN_RECV) and a closed one (TIME_WAIT, or FIN_WAIT2 once
// closed) as small records without an owner and reports them with uid 0 and no inode. A full socket
// keeps its maker's uid, also before it is accepted (its listener's) and after it is closed.
bool is_ownerless_record(const SockDiagSocket& socket) {
    constexpr std::uint8_t syn_recv = 3;
    constexpr std::uint8_t fin_wait2 = 5;
    constexpr std::uint8_t time_wait = 6;
    return socket.inode == 0 && (socket.state == syn_recv || socket.state == fin_wait2 || socket.state == time_wait);
}

// Whether the answer settles who owns the peer's side: its listener, or the connection itself.
std::optional<std::uint32_t> owner_in(const SockDiagSocket& socket, const TcpEndpoint& ours, const TcpEndpoint& peer) {
    if (is_listener_for(socket, peer)) return socket.uid;
    if (socket.state != tcp_state_listen && socket.local == peer && socket.remote == ours &&
        !is_ownerless_record(socket)) {
        return socket.uid;
    }
    return std::nullopt;
}

// Asks for the socket at `peer` whose peer is `remote`, in each family until the kernel knows one,
// and whether that one settles the owner.
SockDiagOwner ask_each(const Lookup& lookup, const TcpEndpoint& ours, const TcpEndpoint& peer,
                       const TcpEndpoint& remote, const SockDiagAsk& ask, bool& found_any) {
    for (std::size_t i = 0; i < lookup.count; ++i) {
        const auto answer = ask(lookup.families[i], peer, remote);
        if (answer.kind == SockDiagAnswer::Kind::unusable) return {SockDiagOwner::Kind::unavailable, 0};
        if (answer.kind == SockDiagAnswer::Kind::not_found) continue;
        found_any = true;
        if (auto uid = owner_in(answer.socket, ours, peer)) return {SockDiagOwner::Kind::owner, *uid};
        break;  // the other family names the same socket
    }
    return {SockDiagOwner::Kind::none, 0};
}

}  // namespace

SockDiagOwner sock_diag_peer_owner(const TcpEndpoint& ours, const TcpEndpoint& peer, const SockDiagAsk& ask) {
    const Lookup lookup = lookup_for(peer);
    bool found_any = false;
    auto owner = ask_each(lookup, ours, peer, ours, ask, found_any);
    if (owner.kind != SockDiagOwner::Kind::none) return owner;
    owner = ask_each(lookup, ours, peer, lookup.nowhere, ask, found_any);
    if (owner.kind != SockDiagOwner::Kind::none) return owner;
    // Sockets that settle nothing were found: the kernel answers, and nothing trustworthy owns the
    // port. Nothing at all: a kernel without TCP diagnostics answers so too.
    return {found_any ? SockDiagOwner::Kind::none : SockDiagOwner::Kind::unavailable, 0};
}

}  // namespace vorna
