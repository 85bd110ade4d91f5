/*
 * Validates, decodes and encodes UTF-8 and converts it to and from UTF-16. decode_utf8_at is the
 * one decoder the others build on: backward decoding, validation and UTF-16 conversion all call
 * it, so its strict bounds decide what every caller accepts. append_utf8 takes any char32_t and
 * replaces values that are not scalar values with U+FFFD.
 */
#include "text/utf8.h"

#include <cstdint>
#include <cstring>

#include "text/ascii_run.h"

namespace vorna {
namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::optional<DecodedChar> decode_utf8_at(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[offset + i]); };
    const unsigned char lead = byte(0);
    // An ASCII lead byte decodes to itself in one byte.
    if (lead < 0x80) return DecodedChar{lead, 1};

    std::size_t length = 0;
    char32_t value = 0;
    // The allowed range of the second byte narrows for E0, ED, F0 and F4 (overlongs, surrogates,
    // values above U+10FFFF).
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are excluded because they could only start overlong two-byte forms, and leads of
    // F5 and above would exceed U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return std::nullopt;
    }
    // The length check comes before any byte(i) read, so a truncated sequence fails instead of
    // reading past the view.
    if (text.size() - offset < length) return std::nullopt;
    const unsigned char second = byte(1);
    if (second < low || second > high) return std::nullopt;
    value = (value << 6) | (second & 0x3F);
    // Only the second byte needs the narrowed range; the later ones only have to be continuation
    // bytes. For example, E2 82 AC builds 0x2, then 0x82, then 0x20AC.
    for (std::size_t i = 2; i < length; ++i) {
        if (!is_continuation(byte(i))) return std::nullopt;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    return DecodedChar{value, length};
}

std::optional<DecodedChar> decode_utf8_before(std::string_view text, std::size_t offset) {
    if (offset == 0 || offset > text.size()) return std::nullopt;
    std::size_t start = offset - 1;
    // Steps back over at most three continuation bytes (offset - start stays within 4) to find a
    // possible lead.
    while (start > 0 && offset - start < 4 && is_continuation(static_cast<unsigned char>(text[start]))) {
        --start;
    }
    auto decoded = decode_utf8_at(text, start);
    // The decoded character must end exactly at offset. For text a followed by byte 80, with
    // offset 2, the scan backs up to a, which ends at 1, so the result is nothing.
    if (!decoded || start + decoded->length != offset) return std::nullopt;
    return decoded;
}

bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        // Bytes counted by ascii_run_length are skipped without decoding, so the decoder only sees
        // what follows them.
        i += ascii_run_length(bytes.data() + i, n - i);
        if (i >= n) break;
        auto decoded = decode_utf8_at(bytes, i);
        if (!decoded) return false;
        i += decoded->length;
    }
    return true;
}

void append_utf8(std::string& out, char32_t c) {
    // Surrogates and values past U+10FFFF have no well-formed UTF-8 form, so they are replaced
    // before the byte count is chosen.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        // Only values up to 0x10FFFF reach this branch, so c >> 18 is at most 4 and the lead stays
        // within F0..F4.
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::optional<std::u16string> utf8_to_utf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto decoded = decode_utf8_at(text, i);
        if (!decoded) return std::nullopt;
        const char32_t c = decoded->code_point;
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            // A value above U+FFFF splits into a surrogate pair. U+1F600 minus 0x10000 is 0xF600,
            // which gives D800+0x3D = D83D and DC00+0x200 = DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        i += decoded->length;
    }
    return out;
}

std::optional<std::string> utf16_to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= text.size()) return std::nullopt;
            const char16_t next = text[i + 1];
            if (next < 0xDC00 || next > 0xDFFF) return std::nullopt;
            append_utf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (next - 0xDC00));
            // Both units of the pair have been used, hence the extra step.
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return std::nullopt;
        } else {
            // Any other unit is a scalar value below U+10000 and encodes directly.
            append_utf8(out, unit);
        }
    }
    return out;
}

}  // namespace vorna
