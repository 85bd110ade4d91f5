#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "framework/framework_error.h"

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

    // Replaces the picture. `rgba` holds `height` rows of `width` pixels, top row first, each pixel
    // four bytes R, G, B, A with straight (not premultiplied) alpha; a size other than
    // width * height * 4 is an error.
    virtual FrameworkStatus set_icon(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                     std::uint32_t height) = 0;
};

// Handle of a tray menu entry that the framework owns; same threading rules as TrayIcon.
class MenuItem {
public:
    virtual ~MenuItem() = default;

    // Replaces the entry's text with `text` (UTF-8).
    virtual FrameworkStatus set_text(std::string_view text) = 0;
};

}  // namespace vorna
