#include "api/command_text.h"

namespace vorna {

namespace {

bool continuation_byte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The scalar value starting at `at` and its length in bytes.
struct Decoded {
    char32_t value;
    std::size_t length;
};

Decoded decode_at(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (at + length > text.size()) length = text.size() - at;
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return {value, length};
}

// Start of the scalar value that ends just before `end`.
std::size_t start_before(std::string_view text, std::size_t end) {
    std::size_t at = end - 1;
    while (at > 0 && continuation_byte(static_cast<unsigned char>(text[at]))) --at;
    return at;
}

bool white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Decoded decoded = decode_at(text, begin);
        if (!white_space(decoded.value)) break;
        begin += decoded.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t start = start_before(text, end);
        if (!white_space(decode_at(text, start).value)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::string_view first_characters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t kept = 0; kept < count && at < text.size(); ++kept) {
        ++at;
        while (at < text.size() && continuation_byte(static_cast<unsigned char>(text[at]))) ++at;
    }
    return text.substr(0, at);
}

}  // namespace vorna
