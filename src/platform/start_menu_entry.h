#pragma once

// The platform's Start-menu entry: the shell link on Windows, the desktop entry on Linux.

#include <expected>
#include <string>

namespace vorna {

// Makes sure the entry exists and starts the running executable; success also when it was
// already current. On failure, the error text ("label: error").
std::expected<void, std::string> write_start_menu_entry(const std::string& identifier);

// The one line that the removal prints, without its line feed, and where it goes.
struct RemovalLine {
    bool to_stderr = false;
    std::string text;
};

RemovalLine remove_start_menu_entry();

inline constexpr char removed_line[] = "removed the Start menu entry";
inline constexpr char absent_line[] = "there was no Start menu entry";
inline constexpr char removal_failed_prefix[] = "could not remove the Start menu entry: ";

}  // namespace vorna
