#pragma once
// Large answers go to the page as ASCII JSON: the engine then holds the text at one byte per
// character and parses it faster.

#include <optional>
#include <string>
#include <string_view>

namespace vorna {

// JSON text with every character beyond ASCII written as a \u escape: the same value. Outside
// strings JSON has no such characters, so no parsing is needed; text that is not UTF-8 stays as
// it is.
std::string ascii_json(std::string json_text);

// The same form made beside `json_text`, which stays as it is; none when the text already is its
// own form (ASCII, or not UTF-8).
std::optional<std::string> ascii_form(std::string_view json_text);

}  // namespace vorna
