#pragma once

// The Start-menu shell link "VORNA-1.lnk" that starts this executable.

#include <windows.h>

#include <expected>
#include <string>

namespace vorna {

inline constexpr char start_menu_description[] = "VORNA-1 security monitor (window, tray and notifications)";

// Makes sure the Start-menu Programs folder holds a shortcut to the running executable that
// carries `identifier` as its AppUserModelID. Leaves a shortcut that already points here alone.
// Runs in a COM apartment of the calling thread's own. On failure, the error text of the step.
std::expected<void, std::string> write_start_menu_shortcut(const std::string& identifier);

// Writes a shortcut at `link_path` to `target` (steps from creating the link object to saving),
// for the caller's COM apartment.
std::expected<void, std::string> save_shell_link(const std::wstring& link_path, const std::wstring& target,
                                                 const std::string& identifier);

// Whether the shell link at `link_path` points at `target` (after normalising both paths).
// Every failure counts as not current.
bool shell_link_is_current(const std::wstring& link_path, const std::wstring& target);

// The shortcut's working folder: the executable's path without its last component, a drive's root
// with its separator ("C:\\"); empty when the path has no folder.
std::wstring shortcut_working_folder(const std::wstring& executable);

// "own path: " and the system's description of the Win32 error `code`.
std::string own_path_error_text(DWORD code);

// The full path of the running executable, or an error text labelled "own path".
std::expected<std::wstring, std::string> own_executable_path();

}  // namespace vorna
