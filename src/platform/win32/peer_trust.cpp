#include "platform/peer_trust.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// after winsock2.h
#include <iphlpapi.h>
#include <windows.h>

#include <cstring>
#include <optional>
#include <vector>

#include "platform/tcp_owner.h"

namespace vorna {
namespace {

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

std::optional<TcpEndpoint> local_endpoint(SOCKET s) {
    sockaddr_storage address{};
    int length = sizeof address;
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
    return endpoint_of(address);
}

std::optional<TcpEndpoint> remote_endpoint(SOCKET s) {
    sockaddr_storage address{};
    int length = sizeof address;
    if (::getpeername(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
    return endpoint_of(address);
}

TcpEntryState state_of(DWORD state) {
    if (state == MIB_TCP_STATE_LISTEN) return TcpEntryState::listening;
    if (state == MIB_TCP_STATE_TIME_WAIT) return TcpEntryState::time_wait;
    return TcpEntryState::other;
}

std::uint16_t port_of(DWORD port) { return ntohs(static_cast<u_short>(port & 0xffff)); }

// The table of one address family with owner process ids; empty when it cannot be read.
std::vector<char> owner_table(ULONG family) {
    std::vector<char> buffer;
    DWORD size = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD result = ::GetExtendedTcpTable(buffer.empty() ? nullptr : buffer.data(), &size, FALSE, family,
                                                   TCP_TABLE_OWNER_PID_ALL, 0);
        if (result == NO_ERROR) return buffer;
        if (result != ERROR_INSUFFICIENT_BUFFER) return {};
        buffer.resize(size);  // the table may grow between the calls
    }
    return {};
}

std::vector<TcpEntry> tcp_entries() {
    std::vector<TcpEntry> entries;
    if (auto buffer = owner_table(AF_INET); !buffer.empty()) {
        const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer.data());
        for (DWORD i = 0; i < table->dwNumEntries; ++i) {
            const auto& row = table->table[i];
            std::array<std::uint8_t, 4> local{};
            std::array<std::uint8_t, 4> remote{};
            std::memcpy(local.data(), &row.dwLocalAddr, 4);
            std::memcpy(remote.data(), &row.dwRemoteAddr, 4);
            entries.push_back({ipv4_endpoint(local, port_of(row.dwLocalPort)),
                               ipv4_endpoint(remote, port_of(row.dwRemotePort)), state_of(row.dwState),
                               row.dwOwningPid});
        }
    }
    if (auto buffer = owner_table(AF_INET6); !buffer.empty()) {
        const auto* table = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(buffer.data());
        for (DWORD i = 0; i < table->dwNumEntries; ++i) {
            const auto& row = table->table[i];
            TcpEntry entry;
            std::memcpy(entry.local.address.data(), row.ucLocalAddr, 16);
            std::memcpy(entry.remote.address.data(), row.ucRemoteAddr, 16);
            entry.local.port = port_of(row.dwLocalPort);
            entry.remote.port = port_of(row.dwRemotePort);
            entry.state = state_of(row.dwState);
            entry.owner = row.dwOwningPid;
            entries.push_back(entry);
        }
    }
    return entries;
}

}  // namespace

std::expected<void, IoError> check_token_peer(const Socket& socket) {
    const auto s = static_cast<SOCKET>(socket.native());
    const auto ours = local_endpoint(s);
    const auto peer = remote_endpoint(s);
    if (!ours || !peer) return std::unexpected(last_socket_error());

    const auto pid = peer_owner(tcp_entries(), *ours, *peer);
    DWORD session = 0;
    DWORD own_session = 0;
    if (!pid || !::ProcessIdToSessionId(*pid, &session) ||
        !::ProcessIdToSessionId(::GetCurrentProcessId(), &own_session)) {
        return std::unexpected(IoError{IoErrorKind::permission_denied, unknown_peer_text(peer->port)});
    }
    // session 0 holds the services, the daemon among them
    if (session != 0 && session != own_session) {
        return std::unexpected(
            IoError{IoErrorKind::permission_denied,
                    foreign_peer_text(peer->port, "another user's session (session " + std::to_string(session) + ")")});
    }
    return {};
}

}  // namespace vorna
