#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "framework/framework_error.h"
#include "framework/rgba_picture.h"

namespace vorna {

// Handle of a tray icon that the framework owns. The icon lives on the main thread: every call
// may come from any thread; the implementation carries it out on the main thread and returns only
// once it has been carried out (when called on the main thread, it runs at once). A failure comes
// back as a value, never as an exception.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;

    // Replaces the tooltip with `text` (UTF-8).
    virtual FrameworkStatus set_tooltip(std::string_view text) = 0;

    // Replaces the picture; pixels that do not fill width * height * 4 bytes are an error.
    virtual FrameworkStatus set_icon(const RgbaPicture& picture) = 0;
};

// Handle of a tray menu entry that the framework owns; same threading rules as TrayIcon.
class MenuItem {
public:
    virtual ~MenuItem() = default;

    // Replaces the entry's text with `text` (UTF-8).
    virtual FrameworkStatus set_text(std::string_view text) = 0;
};

}  // namespace vorna
