#pragma once
// The one depth guard of every JSON reader: texts from the daemon and from the page nested
// deeper than this are refused before the JSON library sees them.

#include <string_view>

namespace vorna {

inline constexpr int max_json_depth = 127;

// The deepest nesting of arrays and objects outside strings. Exact for well-formed JSON text; for
// anything else the reader fails anyway.
int json_nesting_depth(std::string_view text);

// True when the text nests arrays and objects deeper than max_json_depth.
inline bool json_too_deep(std::string_view text) { return json_nesting_depth(text) > max_json_depth; }

}  // namespace vorna
