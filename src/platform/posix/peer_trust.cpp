#include "platform/peer_trust.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/file_metadata.h"
#include "platform/login_defs.h"
#include "platform/proc_net_tcp.h"
#include "platform/socket_endpoints.h"
#include "platform/tcp_owner.h"

namespace vorna {
namespace {

// Far above any desktop's socket count; a larger table is not read, and the token not sent.
constexpr std::size_t max_table_bytes = 64u * 1024 * 1024;
constexpr std::size_t max_login_defs_bytes = 1024 * 1024;

// Both tables: a dual-stack listener on [::] accepts 127.0.0.1 and shows it in tcp6.
std::vector<TcpEntry> tcp_entries() {
    std::vector<TcpEntry> entries;
    for (const char* path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        if (auto table = read_small_file(path, max_table_bytes)) {
            auto more = parse_proc_net_tcp(*table);
            entries.insert(entries.end(), more.begin(), more.end());
        }
    }
    return entries;
}

bool is_trusted_uid(std::uint32_t uid) {
    if (uid == 0 || uid == static_cast<std::uint32_t>(::geteuid())) return true;
    const auto login_defs = read_small_file("/etc/login.defs", max_login_defs_bytes);
    return uid < first_regular_uid(login_defs ? std::string_view(*login_defs) : std::string_view());
}

}  // namespace

std::expected<void, IoError> check_token_peer(const Socket& socket) {
    const auto ours = local_endpoint(socket);
    const auto peer = remote_endpoint(socket);
    if (!ours || !peer) return std::unexpected(last_socket_error());

    const auto owner = peer_owner(tcp_entries(), *ours, *peer);
    if (!owner) return std::unexpected(IoError{IoErrorKind::permission_denied, unknown_peer_text(peer->port)});
    if (!is_trusted_uid(*owner)) {
        return std::unexpected(
            IoError{IoErrorKind::permission_denied,
                    foreign_peer_text(peer->port, "another user (uid " + std::to_string(*owner) + ")")});
    }
    return {};
}

}  // namespace vorna
