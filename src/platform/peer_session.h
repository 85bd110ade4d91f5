#pragma once
// The Windows session rule of the peer check, over the system's process list: the program that
// owns the daemon's side must be a service (session 0) or run in this program's own session.

#include <cstdint>
#include <optional>
#include <span>

namespace vorna {

struct ProcessSession {
    std::uint32_t pid = 0;
    std::uint32_t session = 0;
};

struct SessionVerdict {
    enum class Kind {
        trusted,
        foreign,  // `session` is another user's
        unknown,  // the peer or this program is not in the list
    };
    Kind kind = Kind::unknown;
    std::uint32_t session = 0;
};

// The verdict on `peer_pid`, from `processes` (each process with its session) and this program's
// own process id.
SessionVerdict peer_session_verdict(std::span<const ProcessSession> processes, std::uint32_t peer_pid,
                                    std::uint32_t own_pid);

}  // namespace vorna
