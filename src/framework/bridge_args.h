#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vorna {

// Deepest nesting of arrays and objects that a page may send.
inline constexpr int kMaxBridgeJsonDepth = 127;

// The arguments of a page's command call: `text` must be one JSON object (nesting at most
// kMaxBridgeJsonDepth deep). Otherwise the framework's rejection text, naming the command.
std::expected<nlohmann::json, std::string> parse_bridge_args(std::string_view command, std::string_view text);

}  // namespace vorna
