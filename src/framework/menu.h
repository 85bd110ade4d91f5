#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/tray.h"

namespace vorna {

// One entry of a tray menu: a text entry with an id, or a separator.
struct MenuEntrySettings {
    bool separator = false;
    std::string id;
    std::string text;
    bool enabled = true;
};

// A menu as an ordered list of entries, created through the application.
struct MenuSettings {
    std::vector<MenuEntrySettings> entries;
};

// The chosen menu entry.
struct MenuEvent {
    std::string id;
};

enum class TrayEventKind { Click, DoubleClick, Enter, Move, Leave };
enum class MouseButton { Left, Right, Middle };
enum class MouseButtonState { Up, Down };

// An event of a tray icon: for a click also the button and its state.
struct TrayEvent {
    TrayEventKind kind = TrayEventKind::Click;
    MouseButton button = MouseButton::Left;
    MouseButtonState button_state = MouseButtonState::Up;
};

}  // namespace vorna
