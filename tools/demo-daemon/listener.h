#pragma once
// One loopback listener whose accept loop hands each connection to its own thread.
// It can stop listening for a while (connections are then refused) and listen again on the same port.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "socket_io.h"

namespace vorna::demo {

class Listener {
public:
    // Binds 127.0.0.1 at the port (0 picks a free one); check ok().
    explicit Listener(std::uint16_t port);

    bool ok() const { return socket_.valid(); }
    std::uint16_t port() const { return port_; }

    // Accepts for ever; each connection runs handler on a detached thread.
    [[noreturn]] void run(const std::function<void(Socket)>& handler);

    // Stops or resumes listening and waits until the accept loop has done it (at most about a second).
    void set_refusing(bool refusing);

private:
    void apply_refusing();

    Socket socket_;
    std::uint16_t port_ = 0;
    std::atomic<int> active_{0};
    std::mutex mutex_;
    std::condition_variable applied_cv_;
    bool want_refusing_ = false;
    bool refusing_ = false;
};

}  // namespace vorna::demo
