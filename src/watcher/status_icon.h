#pragma once

#include <cstdint>
#include <vector>

#include "framework/rgba_picture.h"
#include "watcher/status_level.h"

namespace vorna {

// The tray picture, 32 by 32 pixels (4,096 bytes): a disc of radius 13.5 with a one-pixel soft edge in the level's
// colour on a transparent square. Pure; computed anew at each call.
RgbaPicture render_status_icon(StatusLevel level);

}  // namespace vorna
