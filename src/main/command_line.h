#pragma once

#include <string>
#include <vector>

namespace vorna {

// The two switches; an argument counts only when it equals a switch exactly.
struct StartupSwitches {
    bool remove_shortcut = false;
    bool hidden = false;
};

StartupSwitches read_switches(const std::vector<std::string>& arguments);

}  // namespace vorna
