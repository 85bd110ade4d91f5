/*
 * Works out the daemon's loopback port once per process from VORNA_DESKTOP_PORT, and falls back to
 * the default on any unusable value.
 */
#include "api/port.h"

#include <mutex>

#include "api/http.h"
#include "platform/env.h"

namespace vorna {

std::uint16_t port_from_env_value(std::optional<std::string_view> value) {
    if (!value) return default_daemon_port;
    auto number = parse_unsigned_decimal(*value);
    // Zero and values above 65535 give the default rather than wrap: "70000" and "0" both give
    // 8787.
    if (!number || *number == 0 || *number > 65535) return default_daemon_port;
    return static_cast<std::uint16_t>(*number);
}

std::uint16_t daemon_port() {
    static std::once_flag once;
    static std::uint16_t port = default_daemon_port;
    // The first call's reading sticks, and later changes to the variable are not seen.
    std::call_once(once, [] {
        const auto value = env_var("VORNA_DESKTOP_PORT");
        port = port_from_env_value(value ? std::optional<std::string_view>(*value) : std::nullopt);
    });
    return port;
}

}  // namespace vorna
