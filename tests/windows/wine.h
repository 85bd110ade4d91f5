#pragma once

// What the Windows tests need to know about running under Wine.

#include <string>

namespace vorna::testing_support {

// The Wine version when running under Wine (ntdll's wine_get_version), else empty.
std::string wine_version();

// Wine without an X display can only create windows through its null graphics driver; selects
// it for this prefix when no display is there. Call before the process creates its first window.
// That happens on a desktop of the tests' own: other threads join it, and child processes are
// started on it by name (null when the session's desktop serves).
void prepare_wine_windows();
void join_test_desktop();
wchar_t* test_desktop_name();

// The vorna-desktop.exe built beside the tests, as a Windows path.
std::wstring desktop_executable();

}  // namespace vorna::testing_support
