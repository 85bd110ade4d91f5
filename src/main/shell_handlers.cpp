/*
 * Handlers for the tray, the window `main` and later launches. Every path that brings the window
 * forward goes through show_main_window. Closing the window only hides it, so only the tray's
 * "quit" item ends the program.
 */
#include "main/shell_handlers.h"

#include "api/main_window.h"

namespace vorna {

void show_main_window(DesktopApp& app) {
    Window* window = app.find_window(main_window_label);
    // The lookup gives nullptr when no window has that label, and then nothing happens.
    if (window == nullptr) return;
    (void)window->unminimize();
    (void)window->show();
    (void)window->set_focus();
}

void on_tray_menu_event(DesktopApp& app, const MenuEvent& event) {
    if (event.id == "open") {
        show_main_window(app);
    } else if (event.id == "quit") {
        app.exit(0);
    }
}

void on_tray_click(DesktopApp& app, TrayIcon&, const TrayEvent& event) {
    if (event.kind == TrayEventKind::Click && event.button == MouseButton::Left &&
        event.button_state == MouseButtonState::Up) {
        show_main_window(app);
    }
}

void on_main_window_event(Window& window, WindowEvent& event) {
    if (event.kind() != WindowEventKind::CloseRequested || window.label() != main_window_label) return;
    // Cancelling the close keeps the window alive, so "open" or a tray click can show it again.
    event.prevent_close();
    (void)window.hide();
}

void on_second_instance(DesktopApp& app, const std::vector<std::string>&, const std::string&) { show_main_window(app); }

}  // namespace vorna
