#include "platform/peer_trust.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <vector>

#include "platform/file_metadata.h"
#include "platform/login_defs.h"
#include "platform/proc_net_tcp.h"
#include "platform/tcp_owner.h"

namespace vorna {
namespace {

// Far above any desktop's socket count; a larger table is not read, and the token not sent.
constexpr std::size_t max_table_bytes = 64u * 1024 * 1024;
constexpr std::size_t max_login_defs_bytes = 1024 * 1024;

std::optional<TcpEndpoint> endpoint_of(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        sockaddr_in v4{};
        std::memcpy(&v4, &address, sizeof v4);
        std::array<std::uint8_t, 4> bytes{};
        std::memcpy(bytes.data(), &v4.sin_addr, 4);
        return ipv4_endpoint(bytes, ntohs(v4.sin_port));
    }
    if (address.ss_family == AF_INET6) {
        sockaddr_in6 v6{};
        std::memcpy(&v6, &address, sizeof v6);
        TcpEndpoint endpoint;
        std::memcpy(endpoint.address.data(), &v6.sin6_addr, 16);
        endpoint.port = ntohs(v6.sin6_port);
        return endpoint;
    }
    return std::nullopt;
}

std::optional<TcpEndpoint> local_endpoint(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
    return endpoint_of(address);
}

std::optional<TcpEndpoint> remote_endpoint(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
    return endpoint_of(address);
}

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
    const int fd = static_cast<int>(socket.native());
    const auto ours = local_endpoint(fd);
    const auto peer = remote_endpoint(fd);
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
