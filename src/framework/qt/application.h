#pragma once

#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "framework/app_config.h"
#include "framework/builder.h"
#include "framework/desktop_app.h"
#include "framework/managed_state.h"
#include "framework/qt/bridge.h"
#include "platform/single_instance_payload.h"

class QWebEngineProfile;

namespace vorna::qt {

class WebWindow;
class QtTrayIcon;
class SingleInstanceGuard;

// The application on Qt: the registrations of the builder, the configuration and every window
// and tray icon it made.
class QtApp : public DesktopApp {
public:
    QtApp(AppBuilder builder, AppConfig config, QWebEngineProfile* profile);
    ~QtApp() override;

    FrameworkStatus emit_event(std::string_view label, std::string_view event, const nlohmann::json& payload) override;
    FrameworkStatus show_notification(std::string_view title, std::string_view body) override;
    ManagedState& managed_state() override { return state_; }

    std::string identifier() const override { return config_.identifier; }
    std::expected<std::shared_ptr<MenuItem>, FrameworkError> create_menu_item(std::string id, std::string text,
                                                                              bool enabled) override;
    std::expected<std::shared_ptr<MenuItem>, FrameworkError> create_separator() override;
    std::expected<std::shared_ptr<Menu>, FrameworkError> create_menu(
        const std::vector<std::shared_ptr<MenuItem>>& entries) override;
    std::expected<std::shared_ptr<TrayIcon>, FrameworkError> create_tray_icon(TrayIconSettings settings) override;
    FrameworkStatus create_window(WindowSettings settings) override;
    Window* find_window(std::string_view label) override;
    void exit(int status) override;

    // The builder's handler of later launches, on the main thread.
    void second_instance(SecondLaunch launch);
    // The builder's setup step, once the event loop runs; a failure is fatal.
    void run_setup();
    // Takes the tray icons off the screen; the icons, windows and pages stay.
    void remove_trays();
    // Destroys the windows and their pages, which must go before their profile; the application
    // itself stays for the threads that may still call it.
    void close_windows();

private:
    bool window_close_requested(WebWindow& window);

    AppBuilder builder_;
    AppConfig config_;
    QWebEngineProfile* profile_;
    BridgeHost bridge_host_;
    ManagedState state_;
    std::map<std::string, std::unique_ptr<WebWindow>, std::less<>> windows_;  // main thread only
    std::mutex labels_mutex_;
    std::set<std::string, std::less<>> labels_;  // the windows' labels, for any thread
    std::vector<std::shared_ptr<QtTrayIcon>> trays_;
};

// Reports a failure that Qt treats as fatal (no display, no platform plugin) and ends the process;
// it never returns, as Qt would abort right after.
using RunFailureReport = void (*)(const FrameworkError& error);

// Builds the application from the builder and the configuration and runs its event loop on the
// calling thread, which must be the process's main thread. The exit status of the loop, or an
// error when the application could not be built or run; a failure that Qt itself treats as fatal
// goes to `on_failure` instead. A later launch that handed over to the running instance gives
// status 0 at once.
std::expected<int, FrameworkError> run_application(AppBuilder builder, AppConfig config, int argc, char** argv,
                                                   RunFailureReport on_failure);

}  // namespace vorna::qt
