/*
 * Returns false for every command and leaves its arguments unused.
 */
#include "main/commands_qt.h"

namespace vorna {

bool handle_command(std::string, nlohmann::json, InvokeAnswer) { return false; }

}  // namespace vorna
