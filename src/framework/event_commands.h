#pragma once

#include <string_view>

namespace vorna {

// The commands of the framework's event facility, as pages invoke them through the bridge and as
// the capabilities grant them.
inline constexpr std::string_view event_command_prefix = "event|";
inline constexpr std::string_view event_listen_command = "event|listen";
inline constexpr std::string_view event_unlisten_command = "event|unlisten";
inline constexpr std::string_view event_emit_command = "event|emit";
inline constexpr std::string_view event_emit_to_command = "event|emit_to";

}  // namespace vorna
