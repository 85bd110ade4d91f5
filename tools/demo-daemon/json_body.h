#pragma once
// Reading a request body as a JSON object without trusting it.
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace vorna::demo {

inline constexpr int max_json_depth = 64;

// The body as a JSON object; an empty body counts as {}. Nothing for anything else,
// including nesting deeper than max_json_depth.
std::optional<nlohmann::json> parse_json_object(std::string_view body);

}  // namespace vorna::demo
