#pragma once

// Conversions between the program's UTF-8 text and the UTF-16 of the Windows API.

#include <expected>
#include <string>
#include <string_view>

namespace vorna {

std::wstring to_wide(std::string_view utf8);

// Unpaired surrogates become U+FFFD.
std::string to_utf8_lossy(std::wstring_view wide);

// Fails with a description when the text is not valid UTF-16.
std::expected<std::string, std::string> to_utf8_strict(std::wstring_view wide);

}  // namespace vorna
