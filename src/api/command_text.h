#pragma once

#include <cstddef>
#include <string_view>

namespace vorna {

// Small UTF-8 helpers of the commands. Their input is valid UTF-8 (the JSON reader checked it).

// The text without leading and trailing characters of the Unicode White_Space property.
std::string_view trim_white_space(std::string_view text);

// The first `count` Unicode scalar values of the text (all of it when it has fewer).
std::string_view first_characters(std::string_view text, std::size_t count);

}  // namespace vorna
