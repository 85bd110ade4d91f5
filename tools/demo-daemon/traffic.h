#pragma once
// What the daemon has served, for tests and benchmarks: the event streams open now and opened so
// far, the API requests read, the pulses written to streams, and a way to end every open stream so the client opens a
// fresh one.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace vorna::demo {

class Traffic {
public:
    void stream_opened() {
        open_streams_.fetch_add(1);
        streams_.fetch_add(1);
    }
    void stream_closed() { open_streams_.fetch_sub(1); }
    // A request read whole; `watcher` when it came with the event-stream head (the stream and its poll).
    void request_read(const std::string& path, bool watcher) {
        if (watcher) {
            watcher_requests_.fetch_add(1);
            return;
        }
        requests_.fetch_add(1);
        std::lock_guard lock(mutex_);
        ++by_path_[path];
    }
    void pulse_written() { pulses_.fetch_add(1); }
    // Every stream open now ends at its next check.
    void drop_streams() { generation_.fetch_add(1); }

    std::uint64_t generation() const { return generation_.load(); }
    int open_streams() const { return open_streams_.load(); }
    std::uint64_t streams() const { return streams_.load(); }
    std::uint64_t requests() const { return requests_.load(); }
    std::uint64_t watcher_requests() const { return watcher_requests_.load(); }
    std::uint64_t pulses() const { return pulses_.load(); }
    std::map<std::string, std::uint64_t> requests_by_path() const {
        std::lock_guard lock(mutex_);
        return by_path_;
    }

private:
    std::atomic<int> open_streams_{0};
    std::atomic<std::uint64_t> streams_{0};
    std::atomic<std::uint64_t> requests_{0};
    std::atomic<std::uint64_t> watcher_requests_{0};
    std::atomic<std::uint64_t> pulses_{0};
    std::atomic<std::uint64_t> generation_{0};
    mutable std::mutex mutex_;
    std::map<std::string, std::uint64_t> by_path_;  // the requests that were not the watcher's
};

}  // namespace vorna::demo
