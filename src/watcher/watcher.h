#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "api/stream.h"
#include "framework/app.h"
#include "watcher/summary.h"

namespace vorna {

// The watcher's view of time: a monotonic clock and a sleep. Tests give their own.
struct WatcherClock {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::milliseconds)> sleep;
};

// The steady clock and a real sleep of the calling thread.
WatcherClock system_watcher_clock();

inline constexpr std::chrono::seconds poll_pause{15};
inline constexpr std::chrono::seconds first_backoff{1};
inline constexpr std::chrono::seconds max_backoff{30};
// A stream that was reopened at once is opened again at once only when it stayed open this long;
// else the next opening waits until this long after its own, so a daemon that closes every stream
// after its pulse is followed, not spun on.
inline constexpr std::chrono::seconds min_stream_interval{1};
// A pulse body from the poll is read up to this many bytes.
inline constexpr std::size_t max_poll_body_bytes = 262144;

// Sends `pulse` with the pulse as payload to the window `main`.
FrameworkStatus emit_pulse(AppHandle& app, const nlohmann::json& pulse);

// Sends `daemon-down` with a null payload to the window `main`.
FrameworkStatus emit_daemon_down(AppHandle& app);

// The pulse watcher's memory and one turn of its loop. Belongs to one thread.
class Watcher {
public:
    Watcher(AppHandle& app, WatcherClock clock);

    // One contact with the daemon, from Connect back to Connect: the stream (reconnecting at once
    // after a stream that delivered a pulse, unless that stream was itself such a reopening and
    // ended within min_stream_interval of its opening: then when that interval is over), else the
    // poll and its 15-second pause, else the outage report and the back-off pause.
    void contact();

    std::chrono::seconds backoff() const { return backoff_; }
    const WatchState& state() const { return state_; }

private:
    void poll();
    void down();
    void handle_pulse(const nlohmann::json& pulse);
    void handle_outage();
    void pace_reopening(std::chrono::steady_clock::time_point opened, bool was_reopening);

    AppHandle& app_;
    WatcherClock clock_;
    std::chrono::seconds backoff_ = first_backoff;
    std::uint8_t last_level_;
    WatchState state_;
    bool reopening_ = false;  // the next stream is opened because the last one ended after a pulse
};

// The body of the thread `vorna-pulse`: follows the daemon's pulse for the program's life.
[[noreturn]] void watch_daemon(AppHandle& app);

}  // namespace vorna
