/*
 * Maps each Fault to its command-line and control-port name and back. The names array is indexed
 * by the enum's value, so its order must follow the enum's. An unknown name gives nullopt.
 */
#include "faults.h"

namespace vorna::demo {
namespace {

constexpr std::array<std::string_view, fault_count> names = {
    "refuse",           "slow",          "reset-mid-body", "oversized",      "chunked",        "bad-status-line",
    "bad-header-utf8",  "stream-silent", "stream-non200",  "error-500-json", "error-500-text", "revoked",
    "stream-one-pulse",
};

}  // namespace

std::string_view fault_name(Fault fault) { return names[static_cast<std::size_t>(fault)]; }

std::optional<Fault> fault_by_name(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<Fault>(i);
    return std::nullopt;
}

}  // namespace vorna::demo
