#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/rgba_picture.h"
#include "framework/app.h"
#include "framework/menu.h"
#include "framework/tray.h"
#include "framework/window.h"

namespace vorna {

class DesktopApp;

// A tray menu; the tray icon that shows it holds it.
class Menu {
public:
    virtual ~Menu() = default;
};

struct TrayIconSettings {
    std::string id;
    RgbaPicture icon;
    std::string tooltip;
    std::shared_ptr<Menu> menu;
    bool menu_on_left_click = true;
    std::function<void(DesktopApp&, const MenuEvent&)> on_menu_event;
    std::function<void(TrayIcon&, const TrayEvent&)> on_tray_event;
};

// The application as the setup step and the shell's handlers see it: AppHandle plus the desktop
// pieces. Members other than those of AppHandle run on the main thread only.
class DesktopApp : public AppHandle {
public:
    // The program identifier of the configuration.
    virtual std::string identifier() const = 0;

    virtual std::expected<std::shared_ptr<MenuItem>, FrameworkError> create_menu_item(std::string id, std::string text,
                                                                                      bool enabled) = 0;
    virtual std::expected<std::shared_ptr<MenuItem>, FrameworkError> create_separator() = 0;
    // A menu of the given entries, in order; each entry made by this application.
    virtual std::expected<std::shared_ptr<Menu>, FrameworkError> create_menu(
        const std::vector<std::shared_ptr<MenuItem>>& entries) = 0;
    virtual std::expected<std::shared_ptr<TrayIcon>, FrameworkError> create_tray_icon(TrayIconSettings settings) = 0;

    // Builds a window with a web view; the application owns it.
    virtual FrameworkStatus create_window(WindowSettings settings) = 0;
    // The window with this label, or null.
    virtual Window* find_window(std::string_view label) = 0;

    // Ends the event loop; the process then ends with `status`.
    virtual void exit(int status) = 0;
};

}  // namespace vorna
