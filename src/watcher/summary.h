#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "watcher/status_level.h"

namespace vorna {

// The title and body of one desktop notification.
struct Notice {
    std::string title;
    std::string body;
};

// One update of the tray: the status line (shown as built, never brand-rewritten), the
// notifications to show in order, and the colour level.
struct TrayUpdate {
    std::string text;
    std::vector<Notice> notices;
    StatusLevel level = StatusLevel::grey;
};

// What the watcher has announced so far; owned by the watcher thread, empty at its start.
struct WatchState {
    std::optional<std::chrono::steady_clock::time_point> down_since;
    std::set<std::string, std::less<>> seen_ids;
    std::set<std::string, std::less<>> blind_jobs;
    bool primed = false;
    bool below90_notified = false;
    bool unreachable_notified = false;
};

// The update for one pulse (any JSON value); remembers what it announces in `state`.
TrayUpdate summarize_pulse(WatchState& state, const nlohmann::json& pulse);

// The update for one failed contact at monotonic time `now`; the unreachable notice comes once
// per outage, with the first failed contact 60 seconds or more after the outage began.
TrayUpdate summarize_unreachable(WatchState& state, std::chrono::steady_clock::time_point now);

}  // namespace vorna
