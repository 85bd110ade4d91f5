/*
 * Tests the UTF-8 validator, decoders and UTF-16 conversions, the Unicode property lookups, and
 * the white-space helpers built on them. Validation rejects overlong forms, surrogates, values
 * above U+10FFFF, lead bytes F5 and up, and truncated sequences. It accepts an embedded NUL and a
 * leading UTF-8 BOM. U+00A0 and U+3000 count as white space, while U+FEFF, U+200B and U+180E do
 * not.
 */
#include <gtest/gtest.h>

#include "text/unicode.h"
#include "text/utf8.h"
#include "text/white_space.h"

namespace vorna {
namespace {

TEST(Utf8, ValidationTable) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"\xC3\xA9", true},           // é
        {"\xE2\x82\xAC", true},       // €
        {"\xF0\x9F\x98\x80", true},   // emoji
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
        {"\xEF\xBB\xBF", true},       // BOM
        {"\x80", false},              // lone continuation
        {"\xC0\xAF", false},          // overlong '/'
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xC3", false},              // truncated
        {"abcdefgh\xE2\x82", false},  // truncated after the ASCII fast path
        {"\xFF\xFE"
         "a\0b",
         false},  // UTF-16 BOM
        {std::string("a\0b", 3), true},
    };
    // PrintToString escapes the bytes, so a failing case prints readably.
    for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

// The wide ASCII path must hand over at every offset: a fault or a character anywhere in a long
// text is seen.
TEST(Utf8, LongTextsAtEveryOffset) {
    // Stopping before 290 keeps at + 2 inside the text for the cut below.
    for (std::size_t at = 0; at < 290; ++at) {
        std::string text(300, 'a');
        text[at] = '\xFF';
        EXPECT_FALSE(is_valid_utf8(text)) << at;
        // Swapping one byte for three makes the text 302 bytes long, with a complete character
        // starting at at.
        text.replace(at, 1, "\xE2\x82\xAC");
        EXPECT_TRUE(is_valid_utf8(text)) << at;
        // Dropping the character's third byte leaves its first two followed by 'a', which must
        // fail.
        text.erase(at + 2, 1);  // the character cut short
        EXPECT_FALSE(is_valid_utf8(text)) << at;
    }
}

// decode_utf8_at reads forward from an offset, and decode_utf8_before reads the character ending
// at one. Each yields the code point and byte length, or nothing at the text's ends or before a
// lone continuation byte.
TEST(Utf8, DecodeForwardAndBackward) {
    const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80";
    auto first = decode_utf8_at(text, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code_point, U'\u00E9');
    EXPECT_EQ(first->length, 2u);
    auto last = decode_utf8_before(text, text.size());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->code_point, U'\U0001F600');
    EXPECT_EQ(last->length, 4u);
    EXPECT_FALSE(decode_utf8_before(text, 0));
    EXPECT_FALSE(decode_utf8_at(text, text.size()));
    EXPECT_FALSE(decode_utf8_before("\xA9", 1));
}

TEST(Utf8, Utf16RoundTripAndFaults) {
    const std::string text = "x\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    auto wide = utf8_to_utf16(text);
    ASSERT_TRUE(wide);
    EXPECT_EQ(*wide, u"x\u00E9\u20AC\U0001F600");
    EXPECT_EQ(utf16_to_utf8(*wide), text);
    // Besides an overlong form here, a lone low or high surrogate, or a high one followed by a
    // non-surrogate, must make utf16_to_utf8 fail.
    EXPECT_FALSE(utf8_to_utf16("\xC0\x80"));
    EXPECT_FALSE(utf16_to_utf8(std::u16string(1, char16_t(0xD800))));
    EXPECT_FALSE(utf16_to_utf8(std::u16string(1, char16_t(0xDC00))));
    EXPECT_FALSE(utf16_to_utf8(u"\xD800x"));
}

TEST(Unicode, Properties) {
    for (char32_t c : {U' ', U'\t', U'\n', U'\r', U'\v', U'\f', U'\u0085', U'\u00A0', U'\u1680', U'\u2000', U'\u200A',
                       U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000'}) {
        EXPECT_TRUE(is_white_space(c)) << static_cast<unsigned>(c);
    }
    for (char32_t c : {U'\uFEFF', U'\u200B', U'a', U'\u180E'}) {
        EXPECT_FALSE(is_white_space(c)) << static_cast<unsigned>(c);
    }
    for (char32_t c : {U'a', U'Z', U'\u00E9', U'\u03A9', U'\u4E2D', U'\u2160'}) EXPECT_TRUE(is_alphabetic(c));
    for (char32_t c : {U'1', U'-', U'_', U'\u00B7', U'\u00B2'}) EXPECT_FALSE(is_alphabetic(c));
    // digits, superscripts, Roman numerals, fractions
    for (char32_t c : {U'0', U'9', U'\u00B2', U'\u2160', U'\u00BD', U'\u0663'}) EXPECT_TRUE(is_numeric(c));
    for (char32_t c : {U'a', U'-', U'\u00B7'}) EXPECT_FALSE(is_numeric(c));
    EXPECT_EQ(to_lower(U'A'), U'a');
    EXPECT_EQ(to_lower(U'\u00C9'), U'\u00E9');
    EXPECT_EQ(to_lower(U'\u0130'), U'i');  // simple mapping of dotted capital I
    EXPECT_EQ(to_lower(U'\u03A9'), U'\u03C9');
    EXPECT_EQ(to_lower(U'a'), U'a');
    EXPECT_EQ(to_lower(U'\u4E2D'), U'\u4E2D');
    // Pins the Unicode version the property tables come from, so a rebuild from other data shows
    // up here.
    EXPECT_STREQ(unicode_tables_version(), "15.0.0");
}

TEST(WhiteSpace, TrimAndSplit) {
    EXPECT_EQ(strip_white_space(" \t\r\n token \u00A0\u3000\r\n"), "token");
    // A BOM is not white space, so it stays at the front.
    EXPECT_EQ(strip_white_space("\xEF\xBB\xBFtoken"), "\xEF\xBB\xBFtoken");
    EXPECT_EQ(strip_white_space(""), "");
    // U+2028 counts as white space, so everything is stripped.
    EXPECT_EQ(strip_white_space(" \u2028 "), "");
    // Bytes that do not decode are not white space, so trimming stops at them.
    EXPECT_EQ(strip_white_space("\xFF x \xFF"), "\xFF x \xFF");
    // Splits at runs of any white space, U+00A0 included, and drops the closing CR LF, leaving
    // exactly three pieces.
    const auto pieces = split_white_space("HTTP/1.1\t200\u00A0 OK\r\n");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], "HTTP/1.1");
    EXPECT_EQ(pieces[1], "200");
    EXPECT_EQ(pieces[2], "OK");
    EXPECT_TRUE(split_white_space("  \r\n").empty());
    EXPECT_TRUE(is_all_white_space(" \r\n"));
    EXPECT_FALSE(is_all_white_space(" x "));
}

}  // namespace
}  // namespace vorna
