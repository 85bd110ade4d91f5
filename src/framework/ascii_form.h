#pragma once
// Large answers go to the page as ASCII JSON: the engine then holds the text at one byte per
// character and parses it faster.

#include <optional>
#include <string>
#include <string_view>

namespace vorna {

// JSON text with every character beyond ASCII written as a \u escape: the same value. Outside
// strings JSON has no such characters, so no parsing is needed. Made beside `json_text`, which
// stays as it is; none when the text already is its own form (ASCII, or not UTF-8), and the
// caller then sends that text itself.
std::optional<std::string> ascii_form(std::string_view json_text);

}  // namespace vorna
