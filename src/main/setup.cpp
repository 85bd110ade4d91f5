/*
 * Builds the tray menu and tray icon, hands the tray handles to the app, creates the window
 * `main`, then starts the two background threads, in that order. Each step returns the first
 * framework error it meets, so no later step runs after a failure.
 */
#include "main/setup.h"

#include "api/main_window.h"
#include "framework/tray_handles.h"
#include "platform/thread_name.h"
#include "main/navigation.h"
#include "main/shell_handlers.h"
#include "main/start_menu.h"
#include "watcher/status_icon.h"
#include "watcher/watcher.h"

namespace vorna {
namespace {

// Shown both as the first menu item and as the tray tooltip.
constexpr char connecting_text[] = "VORNA-1 \u2014 connecting";

FrameworkStatus thread_error(const std::string& name, const std::string& reason) {
    return std::unexpected(FrameworkError{"failed to start the thread " + name + ": " + reason});
}

}  // namespace

FrameworkStatus setup_app(bool hidden, DesktopApp& app) {
    auto status = app.create_menu_item("status", connecting_text, false);
    if (!status) return std::unexpected(status.error());
    auto open = app.create_menu_item("open", "Open VORNA-1", true);
    if (!open) return std::unexpected(open.error());
    auto quit = app.create_menu_item("quit", "Close this app (monitoring continues)", true);
    if (!quit) return std::unexpected(quit.error());
    auto separator = app.create_separator();
    if (!separator) return std::unexpected(separator.error());

    // The ids "open" and "quit" given above are what on_tray_menu_event matches. The separator
    // sits between the status line and the two actions.
    auto menu = app.create_menu({*status, *separator, *open, *quit});
    if (!menu) return std::unexpected(menu.error());

    TrayIconSettings tray_settings;
    tray_settings.id = "vorna";
    // The icon starts grey, matching the connecting text.
    tray_settings.icon = render_status_icon(StatusLevel::grey);
    tray_settings.tooltip = connecting_text;
    tray_settings.menu = std::move(*menu);
    // With this off, a left click reaches on_tray_click, which shows the window instead of opening
    // the menu.
    tray_settings.menu_on_left_click = false;
    tray_settings.on_menu_event = on_tray_menu_event;
    // The app is captured by reference, so it has to outlive the tray icon.
    tray_settings.on_tray_event = [&app](TrayIcon& tray, const TrayEvent& event) { on_tray_click(app, tray, event); };
    auto tray = app.create_tray_icon(std::move(tray_settings));
    if (!tray) return std::unexpected(tray.error());

    // The tray icon and the status item move into the app's managed state, so they stay alive
    // after this function returns.
    app.manage(TrayHandles{std::move(*tray), std::move(*status)});

    WindowSettings window;
    window.label = std::string{main_window_label};
    window.page = "index.html";
    window.title = "VORNA-1";
    window.inner_width = 1440;
    window.inner_height = 920;
    window.min_inner_width = 720;
    window.min_inner_height = 480;
    // A hidden start still creates the window. The tray's "open" item, a left click or a later
    // launch shows it through show_main_window.
    window.visible = !hidden;
    window.on_navigation = allow_navigation;
    if (auto made = app.create_window(std::move(window)); !made) return made;

    // The identifier is copied into the lambda because the detached thread may outlive this call.
    if (auto started = start_named_thread("vorna-startmenu",
                                          [identifier = app.identifier()] { run_start_menu_worker_for(identifier); });
        !started) {
        return thread_error("vorna-startmenu", started.error());
    }
    // watch_daemon gets the app by reference from a detached thread that can run until the process
    // ends.
    if (auto started = start_named_thread("vorna-pulse", [&app] { watch_daemon(app); }); !started) {
        return thread_error("vorna-pulse", started.error());
    }
    return {};
}

}  // namespace vorna
