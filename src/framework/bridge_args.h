#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vorna {

// The arguments of a page's command call: `text` must be one JSON object (nesting at most
// max_json_depth deep). Otherwise the framework's rejection text, naming the command.
std::expected<nlohmann::json, std::string> parse_bridge_args(std::string_view command, std::string_view text);

}  // namespace vorna
