/*
 * Rewrites a text so that each stand-alone product word carries its full name. brand_text scans
 * the raw bytes for "VORNA" and decodes the UTF-8 character on each side to decide whether the
 * match stands alone. A match that already reads "VORNA-1", or that begins a component name, is
 * copied unchanged. Because that "-1" case is kept, running the function on its own output changes
 * nothing.
 */
#include "brand/brand.h"

#include <array>

#include "text/unicode.h"
#include "text/utf8.h"

namespace vorna {

namespace {

constexpr std::string_view word = "VORNA";
constexpr std::string_view full_name = "VORNA-1";

// The daemon's component names begin with the bare word; these keep it.
constexpr std::array<std::string_view, 5> component_suffixes = {
    " input hook", " independent health monitor", " connectivity guard", " native sensor", " Vorna",
};

// An ill-formed byte next to the word is no character, so no word character either.
std::optional<char32_t> char_before(std::string_view text, std::size_t offset) {
    if (auto decoded = decode_utf8_before(text, offset)) return decoded->code_point;
    return std::nullopt;
}

std::optional<char32_t> char_after(std::string_view text, std::size_t offset) {
    if (auto decoded = decode_utf8_at(text, offset)) return decoded->code_point;
    return std::nullopt;
}

// `rest` is the text just after the word. For "VORNA-1 ready" it is "-1 ready", so the bare word
// is kept and "-1" is not added a second time.
bool keeps_bare_word(std::string_view rest) {
    if (rest.starts_with("-1")) return true;
    for (auto suffix : component_suffixes) {
        if (rest.starts_with(suffix)) return true;
    }
    return false;
}

}  // namespace

bool is_word_char(std::optional<char32_t> c) {
    if (!c) return false;
    return *c == U'_' || is_alphabetic(*c) || is_numeric(*c);
}

std::string brand_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    // The search runs over the input, not over `out`, so inserted "-1" text is never scanned
    // again. Each search starts past the previous match.
    for (auto at = text.find(word); at != std::string_view::npos; at = text.find(word, at + word.size())) {
        out.append(text, copied, at - copied);
        auto after = at + word.size();
        // Both neighbours must be non-word characters. "VORNAX" and "_VORNA" stay as they are,
        // "(VORNA)" becomes "(VORNA-1)", and the start or end of the text counts as a non-word
        // side.
        bool alone = !is_word_char(char_before(text, at)) && !is_word_char(char_after(text, after));
        out.append(alone && !keeps_bare_word(text.substr(after)) ? full_name : word);
        copied = after;
    }
    // Copies the tail after the last match, or the whole input when there is no match.
    out.append(text, copied);
    return out;
}

}  // namespace vorna
