#pragma once

// The Linux counterpart of the Start-menu shortcut: the desktop entry "VORNA-1.desktop".

#include "platform/start_menu_entry.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace vorna {

// The executable that `link` (/proc/self/exe, or another process's) names, or an error text
// labelled "own path", also when that file was deleted or replaced since it was started.
std::expected<std::string, std::string> running_executable_path(const std::string& link);

// $XDG_DATA_HOME, by default ~/.local/share; or an error text labelled "Start menu folder".
std::expected<std::string, std::string> data_home_dir();

// The data home's "applications" folder.
std::expected<std::string, std::string> desktop_entry_dir();

// The whole file for an executable: name, comment, Exec and Path, the icon, StartupWMClass.
std::string desktop_entry_text(std::string_view executable, std::string_view identifier);

// The program that the entry's Exec line starts, as written; nothing when there is none.
std::optional<std::string> desktop_entry_exec_target(std::string_view text);

// Writes "VORNA-1.desktop" in `folder` anew, whole and atomically, unless its Exec target is
// already `executable`, byte for byte. A path with control characters or bytes that are not UTF-8
// writes nothing and gives an error text labelled "own path".
std::expected<void, std::string> write_desktop_entry(const std::string& folder, const std::string& executable,
                                                     std::string_view identifier);

// Deletes "VORNA-1.desktop" in `folder`; the line to print.
RemovalLine remove_desktop_entry(const std::string& folder);

}  // namespace vorna
