#include "watcher/watcher.h"

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "api/json.h"
#include "api/main_window.h"
#include "watcher/pulse_framing.h"
#include "watcher/tray_update.h"

namespace vorna {

namespace {

constexpr std::uint16_t status_ok = 200;

}  // namespace

WatcherClock system_watcher_clock() {
    return {
        .now = [] { return std::chrono::steady_clock::now(); },
        .sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); },
    };
}

FrameworkStatus emit_pulse(AppHandle& app, const nlohmann::json& pulse) {
    return app.emit_event(main_window_label, "pulse", pulse);
}

FrameworkStatus emit_daemon_down(AppHandle& app) { return app.emit_event(main_window_label, "daemon-down", nullptr); }

Watcher::Watcher(AppHandle& app, WatcherClock clock)
    : app_(app), clock_(std::move(clock)), last_level_(no_level_painted) {}

void Watcher::contact() {
    const bool was_reopening = std::exchange(reopening_, false);
    const auto opened_at = clock_.now();
    std::optional<bool> pulse_seen;  // set when the stream was answered with 200
    {
        auto opened = open_event_stream("/api/stream");
        if (!opened) return down();
        if (opened->status == status_ok) {
            pulse_seen =
                read_pulse_stream(opened->reader, [this](const nlohmann::json& pulse) { handle_pulse(pulse); });
        }
    }  // the connection is closed here, before the outage report or the poll
    if (!pulse_seen) return poll();
    if (!*pulse_seen) return down();
    backoff_ = first_backoff;
    pace_reopening(opened_at, was_reopening);
}

// A restart of the daemon ends a long stream, and the next is opened at once; so is the one after
// a short stream, once. When that reopened stream, too, ends within its first second, the next
// waits for the rest of that second: a daemon that closes every stream costs a contact a second.
void Watcher::pace_reopening(std::chrono::steady_clock::time_point opened, bool was_reopening) {
    reopening_ = true;
    const auto open_for = clock_.now() - opened;
    if (!was_reopening || open_for >= min_stream_interval) return;
    clock_.sleep(std::chrono::ceil<std::chrono::milliseconds>(min_stream_interval - open_for));
}

void Watcher::poll() {
    std::optional<nlohmann::json> pulse;
    if (auto opened = open_event_stream("/api/pulse"); opened && opened->status == status_ok) {
        std::string body;
        if (opened->reader.read_to_end(body, max_poll_body_bytes)) pulse = parse_json(body);
    }
    if (pulse) {
        handle_pulse(*pulse);
    } else {
        handle_outage();
    }
    clock_.sleep(poll_pause);
}

void Watcher::down() {
    handle_outage();
    clock_.sleep(backoff_);
    backoff_ = std::min(backoff_ * 2, max_backoff);
}

void Watcher::handle_pulse(const nlohmann::json& pulse) {
    (void)emit_pulse(app_, pulse);
    apply_tray_update(app_, summarize_pulse(state_, pulse), last_level_);
}

void Watcher::handle_outage() {
    (void)emit_daemon_down(app_);
    auto now = clock_.now();
    apply_tray_update(app_, summarize_unreachable(state_, now), last_level_);
}

void watch_daemon(AppHandle& app) {
    Watcher watcher(app, system_watcher_clock());
    for (;;) watcher.contact();
}

}  // namespace vorna
