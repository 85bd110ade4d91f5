#pragma once
// ASCII-only case folding, for protocol names (HTTP headers, URL schemes and hosts, HTML tags)
// whose case is defined over ASCII; nothing beyond ASCII changes.

#include <string>
#include <string_view>

namespace vorna {

constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The text with A-Z made a-z.
std::string ascii_lowered(std::string_view text);

// Equal once both are ASCII-lowered.
bool ascii_equal_ignoring_case(std::string_view a, std::string_view b);

}  // namespace vorna
