/*
 * Linux side of the token peer check. It finds the user that owns the far end of a loopback TCP
 * connection and lets the token go only to root, the effective user of this process, or a user id
 * below the system's first regular one. The owner is asked of sock_diag first and looked up
 * through proc_peer_owner only when sock_diag is unavailable. An owner that neither finds is
 * refused.
 */
#include "platform/peer_trust.h"

#include <unistd.h>

#include <optional>
#include <string>

#include "platform/file_metadata.h"
#include "platform/login_defs.h"
#include "platform/posix/sock_diag_owner.h"
#include "platform/posix/proc_peer_owner.h"
#include "platform/socket_endpoints.h"
#include "platform/tcp_owner.h"

namespace vorna {
namespace {

constexpr std::size_t max_login_defs_bytes = 1024 * 1024;

std::optional<std::uint32_t> peer_uid(const TcpEndpoint& ours, const TcpEndpoint& peer) {
    const auto asked = sock_diag_peer_owner(ours, peer, ask_sock_diag);
    switch (asked.kind) {
        case SockDiagOwner::Kind::owner:
            return asked.uid;
        // sock_diag answered but found no owner, so there is no fallback and the peer is unknown.
        case SockDiagOwner::Kind::none:
            return std::nullopt;
        case SockDiagOwner::Kind::unavailable:
            break;
    }
    return proc_peer_owner(ours, peer);
}

// login.defs is the system's, read once for the process.
std::uint32_t system_first_regular_uid() {
    // The function-local static is set up once, and thread-safely. An unreadable login.defs is
    // passed to first_regular_uid as empty text.
    static const std::uint32_t first = [] {
        const auto login_defs = read_small_file("/etc/login.defs", max_login_defs_bytes);
        return first_regular_uid(login_defs ? std::string_view(*login_defs) : std::string_view());
    }();
    return first;
}

bool is_trusted_uid(std::uint32_t uid) {
    // Compared with the effective user id, the one whose rights the process runs with.
    if (uid == 0 || uid == static_cast<std::uint32_t>(::geteuid())) return true;
    return uid < system_first_regular_uid();
}

}  // namespace

std::expected<void, IoError> check_token_peer(const Socket& socket) {
    const auto ours = local_endpoint(socket);
    const auto peer = remote_endpoint(socket);
    // If either address cannot be read, the socket error from errno is returned.
    if (!ours || !peer) return std::unexpected(last_socket_error());

    const auto owner = peer_uid(*ours, *peer);
    if (!owner) return std::unexpected(IoError{IoErrorKind::permission_denied, unknown_peer_text(peer->port)});
    if (!is_trusted_uid(*owner)) {
        return std::unexpected(
            IoError{IoErrorKind::permission_denied,
                    foreign_peer_text(peer->port, "another user (uid " + std::to_string(*owner) + ")")});
    }
    return {};
}

}  // namespace vorna
