#pragma once
// UTF-8 and the system's UTF-16 (wchar_t) texts.

#include <optional>
#include <string>
#include <string_view>

namespace vorna {

// Nothing when the text is not valid UTF-8.
std::optional<std::wstring> utf8_to_wide(std::string_view text);

// Nothing when the text holds an unpaired surrogate.
std::optional<std::string> wide_to_utf8(std::wstring_view text);

}  // namespace vorna
