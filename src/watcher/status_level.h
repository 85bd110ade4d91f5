#pragma once

#include <cstdint>

namespace vorna {

// The colour of the tray disc.
enum class StatusLevel : std::uint8_t {
    grey = 0,  // nothing to trust: unreachable, summary failed, no score or health not confirmed
    green = 1,
    amber = 2,
    red = 3,  // an unacknowledged critical finding
};

}  // namespace vorna
