#include "listener.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace vorna::demo {
namespace {

// More connections than this at once are closed on arrival instead of getting a thread.
constexpr int max_active_connections = 256;

}  // namespace

Listener::Listener(std::uint16_t port) : socket_(open_loopback_listener(port)) {
    if (socket_.valid()) port_ = local_port(socket_.fd());
}

void Listener::set_refusing(bool refusing) {
    std::unique_lock lock(mutex_);
    want_refusing_ = refusing;
    applied_cv_.wait_for(lock, std::chrono::seconds(1), [&] { return refusing_ == want_refusing_; });
}

void Listener::apply_refusing() {
    std::lock_guard lock(mutex_);
    if (want_refusing_ == refusing_) return;
    if (want_refusing_) {
        socket_.reset();
        refusing_ = true;
    } else {
        socket_ = open_loopback_listener(port_);
        if (!socket_.valid()) return;  // the port is busy for now; tried again on the next round
        refusing_ = false;
    }
    applied_cv_.notify_all();
}

void Listener::run(const std::function<void(Socket)>& handler) {
    for (;;) {
        apply_refusing();
        if (!socket_.valid()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        pollfd p{socket_.fd(), POLLIN, 0};
        int r = ::poll(&p, 1, 50);
        if (r <= 0) continue;
        Socket client(::accept4(socket_.fd(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client.valid()) {
            if (errno == EMFILE || errno == ENFILE) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (active_.load() >= max_active_connections) continue;
        ++active_;
        try {
            std::thread([this, &handler, c = std::move(client)]() mutable {
                try {
                    handler(std::move(c));
                } catch (...) {
                    // A connection that fails in any way only ends itself.
                }
                --active_;
            }).detach();
        } catch (...) {
            --active_;
        }
    }
}

}  // namespace vorna::demo
