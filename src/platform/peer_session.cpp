#include "platform/peer_session.h"

namespace vorna {
namespace {

// Process 0 is the system's idle process: it owns no socket, so a table row that names it names
// nobody.
constexpr std::uint32_t idle_process = 0;
// Session 0 holds the services, the daemon among them.
constexpr std::uint32_t services_session = 0;

std::optional<std::uint32_t> session_of(std::span<const ProcessSession> processes, std::uint32_t pid) {
    for (const auto& process : processes) {
        if (process.pid == pid) return process.session;
    }
    return std::nullopt;
}

}  // namespace

SessionVerdict peer_session_verdict(std::span<const ProcessSession> processes, std::uint32_t peer_pid,
                                    std::uint32_t own_pid) {
    if (peer_pid == idle_process) return {};
    const auto peer = session_of(processes, peer_pid);
    const auto own = session_of(processes, own_pid);
    if (!peer || !own) return {};
    if (*peer == services_session || *peer == *own) return {SessionVerdict::Kind::trusted, *peer};
    return {SessionVerdict::Kind::foreign, *peer};
}

}  // namespace vorna
