/*
 * Turns arbitrary bytes into UTF-8 text, and lower-cases text, by first decoding it into a list of
 * code points in which each ill-formed stretch becomes one U+FFFD. utf8_lossy returns valid input
 * as it is and otherwise re-encodes that list. lower_case_full walks the same list, applying
 * to_lower to each point except in two cases that depend on context. The final-sigma test looks at
 * neighbouring points, so the whole list must be decoded before lowering starts.
 */
#include "text/lossy_text.h"

#include "text/unicode.h"
#include "text/utf8.h"

#include <vector>

namespace vorna {
namespace {

// The bytes at `offset` that start a well-formed sequence but break off: at least 1.
std::size_t ill_formed_length(std::string_view bytes, std::size_t offset) {
    const auto lead = static_cast<unsigned char>(bytes[offset]);
    unsigned char low = 0x80, high = 0xBF;
    std::size_t continuations = 0;
    // Leads C0, C1 and F5 to FF, and stray continuation bytes, fall through to the else branch and
    // form a one-byte run.
    if (lead >= 0xC2 && lead <= 0xDF)
        continuations = 1;
    else if (lead >= 0xE0 && lead <= 0xEF)
        continuations = 2;
    else if (lead >= 0xF0 && lead <= 0xF4)
        continuations = 3;
    else
        return 1;
    // These narrowed second-byte bounds match decode_utf8_at, so the counted run ends exactly
    // where the decoder rejects. For example, E0 80 gives 1 because 80 is below A0, while E0 A0 41
    // gives 2.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    std::size_t length = 1;
    // The loop stops at the end of the input, so a truncated sequence counts only the bytes
    // present. After the first continuation byte the bounds widen back to 80..BF.
    for (; length <= continuations && offset + length < bytes.size(); ++length) {
        const auto byte = static_cast<unsigned char>(bytes[offset + length]);
        if (byte < low || byte > high) break;
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> points;
    for (std::size_t at = 0; at < text.size();) {
        if (const auto decoded = decode_utf8_at(text, at)) {
            points.push_back(decoded->code_point);
            at += decoded->length;
        } else {
            // The decoder failed here, and ill_formed_length returns at least one, so the loop
            // always advances.
            points.push_back(0xFFFD);
            at += ill_formed_length(text, at);
        }
    }
    return points;
}

// Close to the Case_Ignorable property for the characters that occur inside words.
bool is_case_ignorable(char32_t c) {
    return c == U'\'' || c == U'.' || c == U':' || c == U'^' || c == U'`' || c == 0x00AD || c == 0x00B7 ||
           c == 0x2019 || (c >= 0x0300 && c <= 0x036F);
}

// Letters stand in for the Cased property.
bool is_cased(char32_t c) { return is_alphabetic(c); }

// Sigma takes the final form when, with case-ignorable points skipped, the nearest earlier point
// is cased and the next one is not. A Σ after Ο and before a space lowers to ς, while a lone Σ has
// nothing cased before it and stays σ.
bool ends_a_word(const std::vector<char32_t>& points, std::size_t at) {
    bool before = false;
    // i-- > 0 counts down from at-1 to 0 without wrapping the unsigned index.
    for (std::size_t i = at; i-- > 0;) {
        if (is_case_ignorable(points[i])) continue;
        before = is_cased(points[i]);
        break;
    }
    if (!before) return false;
    for (std::size_t i = at + 1; i < points.size(); ++i) {
        if (is_case_ignorable(points[i])) continue;
        return !is_cased(points[i]);
    }
    return true;
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
    // The validity check lets well-formed input skip decoding and re-encoding entirely.
    if (is_valid_utf8(bytes)) return std::string(bytes);
    std::string text;
    for (const char32_t c : code_points(bytes)) append_utf8(text, c);
    return text;
}

std::string lower_case_full(std::string_view text) {
    const auto points = code_points(text);
    std::string lower;
    lower.reserve(text.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        // U+0130 expands to two code points, so the output can be longer than the input and the
        // reserve is only a starting size.
        if (c == 0x0130) {
            append_utf8(lower, U'i');
            append_utf8(lower, 0x0307);
        } else if (c == 0x03A3) {
            append_utf8(lower, ends_a_word(points, i) ? 0x03C2 : 0x03C3);
        } else {
            append_utf8(lower, to_lower(c));
        }
    }
    return lower;
}

}  // namespace vorna
