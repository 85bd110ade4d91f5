#pragma once
#include <string_view>

namespace vorna {

// MAJOR.MINOR.PATCH with optional -pre-release and +build parts, numbers without leading zeros.
bool is_semantic_version(std::string_view text);

}  // namespace vorna
