#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vorna {

// One element of a pulse's `urgent` list. The texts refer into the pulse's JSON value.
struct UrgentFinding {
    std::string_view id;
    std::string_view severity;
    std::string_view title;
    bool acknowledged = false;  // only the JSON true
};

// One element of a pulse's `blind` list. The texts refer into the pulse's JSON value.
struct BlindCollector {
    std::string_view job;
    std::string_view label;
};

// The members of the daemon's pulse that the native side reads; a member of another JSON type
// than expected counts as absent. The texts refer into the JSON value and live as long as it.
struct Pulse {
    bool ok = false;  // only the JSON true
    std::string_view error;
    std::optional<std::int64_t> score;  // only a JSON integer within 64-bit signed range
    std::string_view grade;
    std::optional<bool> healthy;
    std::vector<UrgentFinding> urgent;
    std::vector<BlindCollector> blind;
};

// Reads any JSON value as a pulse; a value that is not an object is a pulse that is not ok.
Pulse read_pulse(const nlohmann::json& value);

// True when the job of `a` comes before the job of `b` in ascending byte order.
bool by_job_name(const BlindCollector& a, const BlindCollector& b);

}  // namespace vorna
