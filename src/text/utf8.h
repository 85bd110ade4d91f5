#pragma once
// UTF-8 validation and decoding, and conversion between UTF-8 and UTF-16.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorna {

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// One decoded character and the number of bytes it took.
struct DecodedChar {
    char32_t code_point = 0;
    std::size_t length = 0;
};

// The character that starts at `offset`; nothing at the end or on an ill-formed sequence.
std::optional<DecodedChar> decode_utf8_at(std::string_view text, std::size_t offset);

// The character that ends just before `offset`; nothing at the start or on an ill-formed sequence.
std::optional<DecodedChar> decode_utf8_before(std::string_view text, std::size_t offset);

// Appends the UTF-8 form of a scalar value (surrogates and values above U+10FFFF become U+FFFD).
void append_utf8(std::string& out, char32_t code_point);

// Nothing when the input is not valid UTF-8.
std::optional<std::u16string> utf8_to_utf16(std::string_view text);

// Nothing when the input holds an unpaired surrogate.
std::optional<std::string> utf16_to_utf8(std::u16string_view text);

}  // namespace vorna
