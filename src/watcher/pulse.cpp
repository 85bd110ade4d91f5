/*
 * Converts a parsed JSON pulse into the Pulse struct whatever its shape. member() gives null for a
 * missing key or a value that is not an object, and each reader treats a value of the wrong type
 * as absent. Text members go through json_str, and the urgent and blind arrays become one struct
 * per element.
 */
#include "watcher/pulse.h"

#include <limits>

#include "api/json.h"

namespace vorna {

namespace {

const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

bool is_true(const nlohmann::json* value) { return value && value->is_boolean() && value->get<bool>(); }

std::optional<std::int64_t> read_score(const nlohmann::json* value) {
    if (!value) return std::nullopt;
    // Signed integers pass straight through, and unsigned ones only when they fit int64_t, so 2^63
    // yields nothing. Floats, strings and other types also yield nothing.
    if (value->is_number_integer() && !value->is_number_unsigned()) return value->get<std::int64_t>();
    if (value->is_number_unsigned()) {
        auto score = value->get<std::uint64_t>();
        if (score <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<std::int64_t>(score);
        }
    }
    return std::nullopt;
}

UrgentFinding read_finding(const nlohmann::json& item) {
    return {
        .id = json_str(item, "id"),
        .severity = json_str(item, "severity"),
        .title = json_str(item, "title"),
        .acknowledged = is_true(member(item, "acknowledged")),
    };
}

}  // namespace

Pulse read_pulse(const nlohmann::json& value) {
    Pulse pulse;
    pulse.ok = is_true(member(value, "ok"));
    pulse.error = json_str(value, "error");
    pulse.score = read_score(member(value, "score"));
    pulse.grade = json_str(value, "grade");
    // healthy stays empty rather than false when it is missing or not a boolean, so callers can
    // tell unknown apart from unhealthy.
    if (auto healthy = member(value, "healthy"); healthy && healthy->is_boolean()) {
        pulse.healthy = healthy->get<bool>();
    }
    if (auto urgent = member(value, "urgent"); urgent && urgent->is_array()) {
        pulse.urgent.reserve(urgent->size());
        for (const auto& item : *urgent) pulse.urgent.push_back(read_finding(item));
    }
    if (auto blind = member(value, "blind"); blind && blind->is_array()) {
        pulse.blind.reserve(blind->size());
        for (const auto& item : *blind) pulse.blind.push_back({json_str(item, "job"), json_str(item, "label")});
    }
    return pulse;
}

// Compares with string_view's operator<, which orders the jobs byte by byte.
bool by_job_name(const BlindCollector& a, const BlindCollector& b) { return a.job < b.job; }

}  // namespace vorna
