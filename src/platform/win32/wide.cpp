/*
 * Converts between UTF-8 and wchar_t text through the UTF-16 routines, copying code units one by
 * one between std::u16string and std::wstring.
 */
#include "platform/win32/wide.h"

#include "text/utf8.h"

namespace vorna {

// The unit-by-unit copies rely on wchar_t being 16 bits wide, as on Windows.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::optional<std::wstring> utf8_to_wide(std::string_view text) {
    auto converted = utf8_to_utf16(text);
    if (!converted) return std::nullopt;
    return std::wstring(converted->begin(), converted->end());
}

std::optional<std::string> wide_to_utf8(std::wstring_view text) {
    const std::u16string units(text.begin(), text.end());
    return utf16_to_utf8(units);
}

}  // namespace vorna
