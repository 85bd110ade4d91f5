/*
 * Cuts valid UTF-8 text to a count of characters by skipping over continuation bytes.
 */
#include "api/command_text.h"

namespace vorna {

std::string_view first_characters(std::string_view text, std::size_t count) {
    auto continuation = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; };
    std::size_t at = 0;
    // Each pass steps over one lead byte and then its continuation bytes; count 1 on "é" (C3 A9)
    // keeps both bytes.
    for (std::size_t kept = 0; kept < count && at < text.size(); ++kept) {
        ++at;
        while (at < text.size() && continuation(text[at])) ++at;
    }
    return text.substr(0, at);
}

}  // namespace vorna
