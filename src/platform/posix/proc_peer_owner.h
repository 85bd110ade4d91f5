#pragma once
// Who owns the daemon's side of our loopback connection, read from /proc/net/tcp and tcp6: the
// kernel prints every socket of the machine for each read, so this is for where netlink is refused.

#include <cstdint>
#include <optional>

#include "platform/tcp_owner.h"

namespace vorna {

// The owner's uid of the socket at `peer` connected to `ours` (peer_owner over both tables).
std::optional<std::uint32_t> proc_peer_owner(const TcpEndpoint& ours, const TcpEndpoint& peer);

}  // namespace vorna
