#pragma once
// The two ends of a connected socket, in the form the TCP tables are matched in.

#include <optional>

#include "platform/socket.h"
#include "platform/tcp_owner.h"

namespace vorna {

std::optional<TcpEndpoint> local_endpoint(const Socket& socket);
std::optional<TcpEndpoint> remote_endpoint(const Socket& socket);

}  // namespace vorna
