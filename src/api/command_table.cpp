/*
 * Finds a command's row in command_table by a linear scan that compares whole names.
 */
#include "api/command_table.h"

#include <algorithm>

namespace vorna {

const CommandRow* find_command(std::string_view name) {
    const auto row = std::find_if(command_table.begin(), command_table.end(),
                                  [name](const CommandRow& candidate) { return candidate.name == name; });
    // The pointer refers into the static table itself.
    return row == command_table.end() ? nullptr : &*row;
}

}  // namespace vorna
