// vorna-desktop for Windows without the web-view shell: the switches, the single-instance
// handshake and the Start-menu entry, around a plain message loop.

#include "api/program_identifier.h"
#include "main/start_menu.h"
#include "platform/thread_name.h"
#include "platform/win32/single_instance.h"

#include <windows.h>

#include <cstdio>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const vorna::SecondLaunch launch = vorna::current_launch();
    for (const auto& arg : launch.args) {
        if (arg == "--remove-shortcut") return vorna::run_remove_shortcut();
    }

    // Without a window to bring forward, a later launch is simply taken over.
    const std::string identifier(vorna::program_identifier);
    auto claim = vorna::claim_single_instance(identifier, launch, [](vorna::SecondLaunch) {});
    if (!claim) {
        std::fprintf(stderr, "VORNA-1 desktop failed to start: %s\n", claim.error().c_str());
        return 1;
    }
    if (claim->handed_over) return 0;

    if (auto started = vorna::start_named_thread("vorna-startmenu", [] { vorna::run_start_menu_worker(); }); !started) {
        std::fprintf(stderr, "failed to start the thread vorna-startmenu: %s\n", started.error().c_str());
        return 1;
    }

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
