#pragma once

#include <string_view>

namespace vorna {

// The commands of the framework's event facility, as pages invoke them through the bridge and as
// the capabilities grant them.
inline constexpr std::string_view kListenCommand = "event|listen";
inline constexpr std::string_view kUnlistenCommand = "event|unlisten";

}  // namespace vorna
