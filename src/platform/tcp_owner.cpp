/*
 * Works out who owns the far end of a connection from a snapshot of TCP table entries. peer_owner
 * first looks for the peer's own connected row, which mirrors ours; without one it falls back to
 * listener_owner. listener_owner settles on an owner only when every listener that could have
 * accepted the connection agrees on one.
 */
#include "platform/tcp_owner.h"

namespace vorna {
namespace {

constexpr std::array<std::uint8_t, 16> unspecified_ipv6{};

bool is_unspecified(const std::array<std::uint8_t, 16>& address) {
    return address == unspecified_ipv6 || address == ipv4_endpoint({0, 0, 0, 0}, 0).address;
}

bool can_have_accepted(const TcpEntry& entry, const TcpEndpoint& peer) {
    return entry.state == TcpEntryState::listening && entry.local.port == peer.port &&
           (entry.local.address == peer.address || is_unspecified(entry.local.address));
}

}  // namespace

TcpEndpoint ipv4_endpoint(std::array<std::uint8_t, 4> address, std::uint16_t port) {
    TcpEndpoint endpoint;
    endpoint.address[10] = 0xff;
    endpoint.address[11] = 0xff;
    for (std::size_t i = 0; i < 4; ++i) endpoint.address[12 + i] = address[i];
    endpoint.port = port;
    return endpoint;
}

std::optional<std::uint32_t> peer_owner(std::span<const TcpEntry> entries, const TcpEndpoint& ours,
                                        const TcpEndpoint& peer) {
    for (const auto& entry : entries) {
        if (entry.state == TcpEntryState::other && entry.local == peer && entry.remote == ours) return entry.owner;
    }
    return listener_owner(entries, peer);
}

std::optional<std::uint32_t> listener_owner(std::span<const TcpEntry> entries, const TcpEndpoint& peer) {
    std::optional<std::uint32_t> owner;
    for (const auto& entry : entries) {
        if (!can_have_accepted(entry, peer)) continue;
        if (owner && *owner != entry.owner) return std::nullopt;
        owner = entry.owner;
    }
    return owner;
}

}  // namespace vorna
