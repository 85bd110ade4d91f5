#pragma once
// JSON values (nlohmann/json: members sorted by key bytes, a repeated key keeps its last value),
// the guarded reader and the compact writer.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "text/json_nesting.h"

namespace vorna {

using Json = nlohmann::json;

// Exactly one JSON text with only space, tab, LF and CR around it; nothing on any fault (syntax,
// invalid UTF-8, a number out of range, nesting over max_json_depth). Never throws.
std::optional<Json> parse_json(std::string_view text);

// No white space between tokens, members in key order, only the escapes JSON requires
// (control characters as \u00xx in lower case). Never throws.
std::string write_compact_json(const Json& value);

// The string member under `key`, or the empty text when absent, not a string, or `value` is not an
// object. The view points into `value`.
std::string_view json_str(const Json& value, std::string_view key);

}  // namespace vorna
