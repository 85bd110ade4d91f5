#pragma once
// Whom the client token may go to: the daemon is a program of the system or of the user running
// this one, so a loopback listener of another local user must never receive it.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "platform/io_error.h"
#include "platform/socket.h"

namespace vorna {

// Checks who holds the other end of `socket`, a connected loopback TCP connection. Linux: the
// owning user must be root, a system account (below the first regular user id) or the user
// running the program. Windows: the owning process must be a service (session 0) or run in the
// program's own session. A refusal, and an owner that cannot be found, give kind
// permission_denied with a sentence that names the port.
std::expected<void, IoError> check_token_peer(const Socket& socket);

// The refusals' texts, shared by both systems: `owner` names whom the program belongs to
// ("another user (uid 65534)").
std::string foreign_peer_text(std::uint16_t port, std::string_view owner);
std::string unknown_peer_text(std::uint16_t port);

}  // namespace vorna
