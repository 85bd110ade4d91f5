/*
 * Reads the system's TCP tables for IPv4 and IPv6 with owner process ids and turns each row into a
 * TcpEntry. owner_table fetches one family's raw table into a byte buffer, growing it as the
 * system asks; the caller reinterprets that buffer as the family's table type. Addresses are
 * copied byte for byte, ports converted from network order, and states narrowed to listening,
 * time_wait or other.
 */
#include "platform/win32/tcp_table.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// after winsock2.h
#include <iphlpapi.h>
#include <windows.h>

#include <cstring>

namespace vorna {
namespace {

TcpEntryState state_of(DWORD state) {
    if (state == MIB_TCP_STATE_LISTEN) return TcpEntryState::listening;
    if (state == MIB_TCP_STATE_TIME_WAIT) return TcpEntryState::time_wait;
    return TcpEntryState::other;
}

// Only the low 16 bits hold the port, in network order; on a little-endian host 0x5000 becomes 80.
std::uint16_t port_of(DWORD port) { return ntohs(static_cast<u_short>(port & 0xffff)); }

// The table of one address family with owner process ids; empty when it cannot be read.
std::vector<char> owner_table(ULONG family) {
    std::vector<char> buffer;
    DWORD size = 0;
    // The first call, with no buffer, only learns the size; each later call retries with the size
    // just reported, at most four calls in all.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD result = ::GetExtendedTcpTable(buffer.empty() ? nullptr : buffer.data(), &size, FALSE, family,
                                                   TCP_TABLE_OWNER_PID_ALL, 0);
        if (result == NO_ERROR) return buffer;
        // Any error other than a short buffer gives an empty buffer, which the caller treats as no
        // rows.
        if (result != ERROR_INSUFFICIENT_BUFFER) return {};
        buffer.resize(size);  // the table may grow between the calls
    }
    return {};
}

}  // namespace

std::vector<TcpEntry> tcp_entries_with_owner_pids() {
    std::vector<TcpEntry> entries;
    if (auto buffer = owner_table(AF_INET); !buffer.empty()) {
        const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer.data());
        for (DWORD i = 0; i < table->dwNumEntries; ++i) {
            const auto& row = table->table[i];
            std::array<std::uint8_t, 4> local{};
            std::array<std::uint8_t, 4> remote{};
            // The address is copied in its stored byte order, which is network order.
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

}  // namespace vorna
