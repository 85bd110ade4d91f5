#pragma once
// Which process owns the far end of a loopback TCP connection, found in the system's table of TCP
// sockets (the Linux /proc tables, the Windows extended TCP table).

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace vorna {

// An address and port; IPv4 addresses are held IPv4-mapped (::ffff:a.b.c.d), so that the entries
// of a dual-stack socket compare equal to plain IPv4 ones.
struct TcpEndpoint {
    std::array<std::uint8_t, 16> address{};
    std::uint16_t port = 0;

    bool operator==(const TcpEndpoint&) const = default;
};

// The IPv4-mapped endpoint of a.b.c.d (in network order) and `port`.
TcpEndpoint ipv4_endpoint(std::array<std::uint8_t, 4> address, std::uint16_t port);

enum class TcpEntryState {
    listening,
    time_wait,  // a closed connection's leftover; its table entry names no owner
    other,      // connected, connecting, closing
};

// One socket of the table. `owner` is a user id (Linux) or a process id (Windows).
struct TcpEntry {
    TcpEndpoint local;
    TcpEndpoint remote;
    TcpEntryState state = TcpEntryState::other;
    std::uint32_t owner = 0;
};

// The owner of the peer's side of our connection from `ours` to `peer`: the entry whose local
// endpoint is `peer` and whose remote is `ours`; without one, the listeners that can have accepted
// the connection (on the peer's port, at its address or at the unspecified one), when they all
// have one owner. Nothing when neither settles it.
std::optional<std::uint32_t> peer_owner(std::span<const TcpEntry> entries, const TcpEndpoint& ours,
                                        const TcpEndpoint& peer);

// The owner of the listeners that can have accepted a connection to `peer` (on its port, at its
// address or at the unspecified one), when they all have one owner.
std::optional<std::uint32_t> listener_owner(std::span<const TcpEntry> entries, const TcpEndpoint& peer);

}  // namespace vorna
