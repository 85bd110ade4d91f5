// vorna-desktop for Windows without the web-view shell: the switches, the single-instance
// handshake and the Start-menu entry, around a plain message loop.

#include "main/start_menu.h"
#include "platform/win32/single_instance.h"

#include <windows.h>

#include <cstdio>
#include <thread>

namespace {

constexpr char program_identifier[] = "local.vorna.desktop";

// SetThreadDescription exists from Windows 10 1607 on; older systems simply keep threads unnamed.
void name_this_thread(const wchar_t* name) {
  using SetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (!kernel) return;
  const auto set = reinterpret_cast<SetThreadDescriptionFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")));
  if (set) set(GetCurrentThread(), name);
}

void start_start_menu_thread() {
  std::thread([] {
    name_this_thread(L"vorna-startmenu");
    vorna::run_start_menu_worker();
  }).detach();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const vorna::SecondLaunch launch = vorna::current_launch();
  for (const auto& arg : launch.args) {
    if (arg == "--remove-shortcut") return vorna::run_remove_shortcut();
  }

  // Without a window to bring forward, a later launch is simply taken over.
  auto claim = vorna::claim_single_instance(program_identifier, launch, [](vorna::SecondLaunch) {});
  if (!claim) {
    std::fprintf(stderr, "VORNA-1 desktop failed to start: %s\n", claim.error().c_str());
    return 1;
  }
  if (claim->handed_over) return 0;

  try {
    start_start_menu_thread();
  } catch (const std::system_error& error) {
    std::fprintf(stderr, "failed to start the thread vorna-startmenu: %s\n", error.what());
    return 1;
  }

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
