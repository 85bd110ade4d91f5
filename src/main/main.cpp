#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "config/app_context.h"
#include "framework/builder.h"
#include "platform/fatal.h"
#include "platform/heap_policy.h"
#include "platform/memory_arenas.h"
#include "framework/qt/application.h"
#include "framework/qt/config_thread.h"
#include "main/command_handler.h"
#include "main/command_line.h"
#include "main/framework_config.h"
#include "main/setup.h"
#include "main/shell_handlers.h"
#include "main/start_menu.h"

namespace {

[[noreturn]] void startup_failed(const vorna::FrameworkError& error) {
    vorna::fatal_error("VORNA-1 desktop failed to start: " + error.message);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vorna;
    limit_heap_arenas();
    const std::vector<std::string> arguments(argv, argv + argc);
    const StartupSwitches switches = read_switches(arguments);
    if (switches.remove_shortcut) return run_remove_shortcut();
    const bool hidden = switches.hidden;

    AppBuilder builder;
    builder
        .with_single_instance(
            [](DesktopApp& app, std::vector<std::string> args, std::string cwd) { on_second_instance(app, args, cwd); })
        .with_notifications()
        .with_invoke_handler(handle_command)
        .with_setup([hidden](DesktopApp& app) {
            auto done = setup_app(hidden, app);
            // Only now, before the first command: with blocks of their own pages from the start,
            // the engine's start-up would fault in many more fresh pages, slow under VMs.
            keep_large_blocks_returnable();
            return done;
        })
        .with_window_event_handler(on_main_window_event);

    std::optional<AppContext> context;
    qt::run_on_config_thread([&context] { context.emplace(build_app_context()); });

    auto status =
        qt::run_application(std::move(builder), framework_config(std::move(*context)), argc, argv, startup_failed);
    if (!status) startup_failed(status.error());
    // the detached threads never end; the process ends without waiting for them
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(*status);
}
