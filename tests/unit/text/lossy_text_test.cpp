/*
 * Checks that utf8_lossy replaces ill-formed UTF-8 and that lower_case_full applies full,
 * context-dependent lower-casing. A truncated sequence with a valid start becomes a single
 * replacement. A byte that cannot continue the sequence read so far starts a new one, so
 * surrogates, overlong forms and values above U+10FFFF give one replacement per byte.
 */
#include "text/lossy_text.h"

#include <gtest/gtest.h>

namespace vorna {
namespace {

// The replacement character, spelled as its UTF-8 bytes.
constexpr const char* fffd = "\xEF\xBF\xBD";

TEST(LossyText, EachMaximalIllFormedPartBecomesOneReplacement) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"zo\xC3\xAB \xF0\x9F\x98\x80", "zo\xC3\xAB \xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         std::string("a") + fffd + "b"},
        {"\xE2\x82", fffd},  // cut short: one
        {"\xE2\x82z", std::string(fffd) + "z"},
        {"\xF0\x80", std::string(fffd) + fffd},                        // 80 cannot follow F0
        {"\xED\xA0\x80", std::string(fffd) + fffd + fffd},             // surrogate
        {"\xC0\xAF", std::string(fffd) + fffd},                        // overlong
        {"\xF4\x90\x80\x80", std::string(fffd) + fffd + fffd + fffd},  // above U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_lossy(c.bytes), c.text) << c.bytes;
}

TEST(LossyText, LowerCasesFully) {
    struct Case {
        const char* text;
        const char* lower;
    };
    const Case cases[] = {
        {"ABC xyz", "abc xyz"},
        {"\xC3\x84\xC3\x96\xC3\x9C", "\xC3\xA4\xC3\xB6\xC3\xBC"},
        {"\xC4\xB0", "i\xCC\x87"},                                                 // İ
        {"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"},  // final sigma
        {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},                                  // sigma inside a word
        {"\xCE\xA3", "\xCF\x83"},                                                  // alone: not final
        {"\xCE\x91\xCE\xA3\\x", "\xCE\xB1\xCF\x82\\x"},
        {"\xD0\x96", "\xD0\xB6"},  // Ж
    };
    for (const auto& c : cases) EXPECT_EQ(lower_case_full(c.text), c.lower) << c.text;
}

}  // namespace
}  // namespace vorna
