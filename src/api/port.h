#pragma once
// The daemon's loopback port.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorna {

inline constexpr std::uint16_t default_daemon_port = 8787;

// The port from VORNA_DESKTOP_PORT, worked out on the first call and kept for the process.
std::uint16_t daemon_port();

// The port rule applied to a variable's value (nothing: unset or not Unicode).
std::uint16_t port_from_env_value(std::optional<std::string_view> value);

}  // namespace vorna
