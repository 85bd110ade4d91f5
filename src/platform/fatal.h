#pragma once

#include <string_view>

namespace vorna {

// Writes `report` and a line feed to standard error and ends the whole process at once with a
// failure status; no handler, destructor or other thread runs on.
[[noreturn]] void fatal_error(std::string_view report);

}  // namespace vorna
