#pragma once

#include <string>
#include <vector>

#include "framework/desktop_app.h"

namespace vorna {

// Brings the window `main` forward: un-minimize, show, focus; every failure ignored.
void show_main_window(DesktopApp& app);

// "open" shows the window, "quit" ends the program with status 0; other ids do nothing.
void on_tray_menu_event(DesktopApp& app, const MenuEvent& event);

// The release of the left button over the icon shows the window; every other event is ignored.
void on_tray_click(DesktopApp& app, TrayIcon& tray, const TrayEvent& event);

// A close request of the window `main` hides it instead.
void on_main_window_event(Window& window, WindowEvent& event);

// A later launch brings the window forward; its arguments and folder are not read.
void on_second_instance(DesktopApp& app, const std::vector<std::string>& arguments,
                        const std::string& working_directory);

}  // namespace vorna
