#pragma once
// The client token's fixed prefix, shared with the desktop client.
#include <string_view>

namespace vorna::demo {

inline constexpr std::string_view token_prefix = "vrn_";

} // namespace vorna::demo
