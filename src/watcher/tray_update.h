#pragma once

#include <cstdint>

#include "framework/app.h"
#include "watcher/summary.h"

namespace vorna {

// `last_level` before any picture was painted: no level has it, so the first update repaints.
inline constexpr std::uint8_t no_level_painted = 255;

// Carries `update` to the tray (tooltip and `status` entry: the first 120 characters of the text;
// the picture only when the level differs from `last_level`, which then takes the new level) and
// shows each notice, brand-rewritten. Without TrayHandles only the notices are shown. Every
// failure is dropped.
void apply_tray_update(AppHandle& app, TrayUpdate update, std::uint8_t& last_level);

}  // namespace vorna
