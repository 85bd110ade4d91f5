#pragma once

#include <string_view>

namespace vorna {

// The label of the program's one window: set-up creates it under this name, the tray and the
// single-instance hand-over show it, the watcher sends its events to it, and
// capabilities/main.json grants it the commands.
inline constexpr std::string_view main_window_label = "main";

}  // namespace vorna
