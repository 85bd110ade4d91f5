#include "platform/peer_trust.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// after winsock2.h
#include <iphlpapi.h>
#include <windows.h>

#include <string>

#include "platform/peer_session.h"
#include "platform/socket_endpoints.h"
#include "platform/tcp_owner.h"
#include "platform/win32/process_sessions.h"
#include "platform/win32/tcp_table.h"

namespace vorna {
namespace {

// ntdll exports wine_get_version only under Wine.
bool running_under_wine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

std::expected<void, IoError> check_token_peer(const Socket& socket) {
    const auto ours = local_endpoint(socket);
    const auto peer = remote_endpoint(socket);
    if (!ours || !peer) return std::unexpected(last_socket_error());

    // Wine's table does not name owners dependably (process 0 on many live rows, the accepting
    // side's above all), so there is nothing to check against; Windows names every live one.
    if (running_under_wine()) return {};

    const auto entries = tcp_entries_with_owner_pids();
    auto pid = peer_owner(entries, *ours, *peer);
    // process 0 owns no live socket: the row names no owner, and the listener tells instead
    if (pid == 0u) pid = listener_owner(entries, *peer);
    if (!pid) return std::unexpected(IoError{IoErrorKind::permission_denied, unknown_peer_text(peer->port)});

    // The process list carries every session without a right on the process: a standard user may
    // not open a service's process to ask it.
    const auto verdict = peer_session_verdict(process_sessions(), *pid, ::GetCurrentProcessId());
    switch (verdict.kind) {
        case SessionVerdict::Kind::trusted:
            break;
        case SessionVerdict::Kind::foreign:
            return std::unexpected(IoError{IoErrorKind::permission_denied,
                                           foreign_peer_text(peer->port, "another user's session (session " +
                                                                             std::to_string(verdict.session) + ")")});
        case SessionVerdict::Kind::unknown:
            return std::unexpected(IoError{IoErrorKind::permission_denied, unknown_peer_text(peer->port)});
    }
    return {};
}

}  // namespace vorna
