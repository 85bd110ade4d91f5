#include "text/char_prefix.h"

namespace vorna {
namespace {

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string_view char_prefix(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t taken = 0; taken < count && at < text.size(); ++taken) {
        ++at;
        // continuation bytes belong to the character just started
        while (at < text.size() && is_continuation(text[at])) ++at;
    }
    return text.substr(0, at);
}

std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    // a character starts at every byte but a continuation byte, and at the first whatever it is
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (at == 0 || !is_continuation(text[at])) ++count;
    }
    return count;
}

}  // namespace vorna
