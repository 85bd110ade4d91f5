// vorna-desktop for Windows without the web-view shell: the switches and the single-instance
// handshake work; an ordinary start cannot build its window and ends with the start-up report.

#include "api/program_identifier.h"
#include "main/start_menu.h"
#include "platform/fatal.h"
#include "platform/win32/single_instance.h"

#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const vorna::SecondLaunch launch = vorna::current_launch();
    for (const auto& arg : launch.args) {
        if (arg == "--remove-shortcut") return vorna::run_remove_shortcut();
    }

    // A running instance still takes a later launch over.
    const std::string identifier(vorna::program_identifier);
    auto claim = vorna::claim_single_instance(identifier, launch, [](vorna::SecondLaunch) {});
    if (!claim) vorna::fatal_error("VORNA-1 desktop failed to start: " + claim.error());
    if (claim->handed_over) return 0;

    // The window needs the web view, which this build leaves out; without the window the program
    // has nothing to run, so it ends here, before any thread of its own (no Start-menu worker).
    vorna::fatal_error("VORNA-1 desktop failed to start: this build has no web view, so the window cannot be built");
}
