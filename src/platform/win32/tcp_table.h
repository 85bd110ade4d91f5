#pragma once
// The system's table of TCP sockets with the process that owns each.

#include <vector>

#include "platform/tcp_owner.h"

namespace vorna {

// Every IPv4 and IPv6 TCP socket (GetExtendedTcpTable with owner process ids); a family whose
// table cannot be read adds nothing.
std::vector<TcpEntry> tcp_entries_with_owner_pids();

}  // namespace vorna
