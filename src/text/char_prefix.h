#pragma once

#include <cstddef>
#include <string_view>

namespace vorna {

// The first `count` characters (Unicode scalar values) of a UTF-8 text, or the whole text when it
// is shorter. Never splits a character; an ill-formed byte counts as one character.
std::string_view char_prefix(std::string_view text, std::size_t count);

// The characters of a UTF-8 text, counted as char_prefix counts them.
std::size_t char_count(std::string_view text);

}  // namespace vorna
