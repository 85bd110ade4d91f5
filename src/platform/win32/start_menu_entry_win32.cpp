/*
 * Writes the Start-menu entry as a shell-link shortcut named after the identifier.
 */
#include "platform/start_menu_entry.h"

#include "platform/win32/shell_link.h"

namespace vorna {

std::expected<void, std::string> write_start_menu_entry(const std::string& identifier) {
    return write_start_menu_shortcut(identifier);
}

}  // namespace vorna
