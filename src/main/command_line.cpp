/*
 * Scans the arguments for the two switches; for example, {"--hidden", "--hidden=1"} sets only
 * hidden, from the exact match, and a repeated switch changes nothing.
 */
#include "main/command_line.h"

namespace vorna {

StartupSwitches read_switches(const std::vector<std::string>& arguments) {
    StartupSwitches switches;
    for (const auto& argument : arguments) {
        if (argument == "--remove-shortcut") {
            switches.remove_shortcut = true;
            break;
        }
    }
    for (const auto& argument : arguments) {
        if (argument == "--hidden") switches.hidden = true;
    }
    return switches;
}

}  // namespace vorna
