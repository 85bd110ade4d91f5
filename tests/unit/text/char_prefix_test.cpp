#include "text/char_prefix.h"

#include <gtest/gtest.h>

#include <string>

namespace vorna {
namespace {

// The cut and the count agree on what a character is, also over ill-formed bytes, so a text cut to
// its first n characters counts n.
TEST(CharPrefix, CutsAndCountsWholeCharacters) {
    struct Case {
        std::string text;
        std::size_t chars;
    };
    const Case cases[] = {
        {"", 0},
        {"plain", 5},
        {"zo\xC3\xAB \xF0\x9F\x98\x80", 5},  // two- and four-byte characters
        {"\xE2\x80\xA6\xE2\x80\xA6", 2},
        {"\x80\x80"
         "a",
         2},              // stray continuation bytes at the start: one character
        {"a\xFF", 2},     // an ill-formed lead byte: one
        {"\xE2\x82", 1},  // cut short: one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(char_count(c.text), c.chars) << c.text;
        EXPECT_EQ(char_prefix(c.text, c.chars), c.text) << c.text;
        for (std::size_t n = 0; n < c.chars; ++n) {
            EXPECT_EQ(char_count(char_prefix(c.text, n)), n) << c.text << " cut to " << n;
        }
    }
}

}  // namespace
}  // namespace vorna
