#pragma once

// Where the Start-menu entry lives.

#include <expected>
#include <string>

namespace vorna {

// The current user's Start-menu Programs folder, or an error text labelled "Start menu folder".
std::expected<std::string, std::string> start_menu_programs_dir();

// The shortcut's full path inside that folder.
std::string start_menu_shortcut_path(const std::string& programs_dir);

}  // namespace vorna
