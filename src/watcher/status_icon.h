#pragma once

#include <cstdint>
#include <vector>

#include "watcher/status_level.h"

namespace vorna {

// The tray picture: 32 rows top to bottom of 32 pixels left to right, each R, G, B, A with
// straight alpha (4,096 bytes).
struct StatusIcon {
    std::vector<std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// A disc of radius 13.5 with a one-pixel soft edge in the level's colour on a transparent square.
// Pure; computed anew at each call.
StatusIcon render_status_icon(StatusLevel level);

}  // namespace vorna
