#pragma once
// Large answers go to the page as ASCII JSON: the engine then holds the text at one byte per
// character and parses it faster.

#include <string>

namespace vorna {

// JSON text with every character beyond ASCII written as a \u escape: the same value. Outside
// strings JSON has no such characters, so no parsing is needed; text that is not UTF-8 stays as
// it is.
std::string ascii_json(std::string json_text);

}  // namespace vorna
