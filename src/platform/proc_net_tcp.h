#pragma once
// The Linux tables of TCP sockets, /proc/net/tcp and /proc/net/tcp6, read as entries.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/tcp_owner.h"

namespace vorna {

// One line of either table ("  16: 0100007F:DE7A 0100007F:4963 01 ... 65534 ..."): the local and
// remote endpoint, the state and the owner's user id. Nothing for the heading or a line that does
// not have that form.
std::optional<TcpEntry> parse_proc_net_tcp_line(std::string_view line);

// Every entry of a table's text; other lines are passed over.
std::vector<TcpEntry> parse_proc_net_tcp(std::string_view table);

}  // namespace vorna
