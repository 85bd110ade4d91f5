#include "windows/wine.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace vorna::testing_support {

std::string wine_version() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll) return {};
    using WineGetVersion = const char*(__cdecl*)();
    const auto get =
        reinterpret_cast<WineGetVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
    return get ? get() : "";
}

namespace {

HDESK test_desktop = nullptr;

}  // namespace

void prepare_wine_windows() {
    if (test_desktop || wine_version().empty()) return;
    wchar_t display[256];
    if (GetEnvironmentVariableW(L"DISPLAY", display, 256) > 0) return;
    const wchar_t value[] = L"null";
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\Drivers", L"Graphics", REG_SZ, value, sizeof value);
    // The session's desktop may already have failed for want of a display; a desktop of our own is
    // started afresh with the driver chosen above.
    test_desktop = CreateDesktopW(L"vorna-tests", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    join_test_desktop();
}

void join_test_desktop() {
    if (test_desktop) SetThreadDesktop(test_desktop);
}

wchar_t* test_desktop_name() {
    static wchar_t name[] = L"vorna-tests";
    return test_desktop ? name : nullptr;
}

std::wstring desktop_executable() {
    std::wstring path = to_wide(VORNA_DESKTOP_EXE);
    // The build names it by its host path; under Wine the host's root is drive Z:.
    if (path.starts_with(L"/")) path = L"Z:" + path;
    for (auto& c : path) {
        if (c == L'/') c = L'\\';
    }
    return path;
}

}  // namespace vorna::testing_support
