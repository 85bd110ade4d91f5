/*
 * Trims and splits UTF-8 text at White_Space characters, returning views into the caller's text
 * rather than copies. Each helper decodes one character at a position. Ill-formed bytes never
 * count as white space, so they stay inside the result.
 */
#include "text/white_space.h"

#include "text/unicode.h"
#include "text/utf8.h"

namespace vorna {
namespace {

// Length of the White_Space character at `offset`, or 0 when there is none.
std::size_t white_space_at(std::string_view text, std::size_t offset) {
    auto decoded = decode_utf8_at(text, offset);
    return (decoded && is_white_space(decoded->code_point)) ? decoded->length : 0;
}

std::size_t white_space_before(std::string_view text, std::size_t offset) {
    auto decoded = decode_utf8_before(text, offset);
    return (decoded && is_white_space(decoded->code_point)) ? decoded->length : 0;
}

// Length of the character (or single ill-formed byte) at `offset`.
std::size_t char_length_at(std::string_view text, std::size_t offset) {
    auto decoded = decode_utf8_at(text, offset);
    return decoded ? decoded->length : 1;
}

}  // namespace

std::string_view strip_white_space(std::string_view text) {
    std::size_t start = 0;
    while (std::size_t n = white_space_at(text, start)) start += n;
    std::size_t end = text.size();
    // end > start keeps the backward scan from crossing into what the front trim already removed.
    // When the whole text is white space, the two meet and the view is empty.
    while (end > start) {
        std::size_t n = white_space_before(text, end);
        if (n == 0) break;
        end -= n;
    }
    return text.substr(start, end - start);
}

std::vector<std::string_view> split_white_space(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t i = 0;
    while (i < text.size()) {
        while (std::size_t n = white_space_at(text, i)) i += n;
        if (i >= text.size()) break;
        const std::size_t start = i;
        while (i < text.size() && white_space_at(text, i) == 0) i += char_length_at(text, i);
        pieces.push_back(text.substr(start, i - start));
    }
    return pieces;
}

bool is_all_white_space(std::string_view text) { return strip_white_space(text).empty(); }

}  // namespace vorna
