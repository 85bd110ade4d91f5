#pragma once
// A loopback listener of another user: a child process that takes a user id before it makes its
// socket, as a local user racing for the daemon's port would. Each connection's bytes come back to
// the test; the child closes a connection after the request head or a second of silence.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace vorna::test_support {

// 127.0.0.1 alone, or [::] with IPv4 mapped in, which accepts 127.0.0.1 too and shows in tcp6.
enum class ListenerAddress { loopback, dual_stack_any };

// At once, or only once the client has sent data (TCP_DEFER_ACCEPT): until then the kernel holds
// the connection half open, which its socket diagnostics report as root's.
enum class Accepting { at_once, on_first_data };

class ForeignListener {
public:
    // Listens on `address` at `port` as `uid` (and the group of the same number), with no other
    // groups. Only root can start one: check can_start() first.
    ForeignListener(std::uint16_t port, uid_t uid, ListenerAddress address = ListenerAddress::loopback,
                    Accepting accepting = Accepting::at_once);
    ~ForeignListener();
    ForeignListener(const ForeignListener&) = delete;
    ForeignListener& operator=(const ForeignListener&) = delete;

    static bool can_start();

    // The child listens.
    bool ready() const { return ready_; }

    // The bytes of the next connection, once the child has closed it; nothing if no connection came
    // within `wait`.
    std::optional<std::string> next_connection(std::chrono::milliseconds wait = std::chrono::seconds(5));

private:
    pid_t child_ = -1;
    int from_child_ = -1;
    bool ready_ = false;
};

}  // namespace vorna::test_support
