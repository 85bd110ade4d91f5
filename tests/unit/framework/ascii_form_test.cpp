#include <gtest/gtest.h>

#include "framework/ascii_form.h"

namespace vorna {
namespace {

TEST(AsciiForm, EscapesEveryCharacterBeyondAscii) {
    EXPECT_EQ(ascii_form("[\"\xC3\xA9t\xC3\xA9\",\"\xE2\x80\xA6\",\"\xF0\x9F\x98\x80\"]"),
              std::optional<std::string>("[\"\\u00e9t\\u00e9\",\"\\u2026\",\"\\ud83d\\ude00\"]"));
}

// The caller keeps its text and sends that text itself when no form is made.
TEST(AsciiForm, FormBesideTheTextOnlyWhereItDiffers) {
    EXPECT_EQ(ascii_form("{\"a\":\"plain\"}"), std::nullopt);
    EXPECT_EQ(ascii_form("\"\xFF\""), std::nullopt);          // not UTF-8
    EXPECT_EQ(ascii_form("\"\xC3\xA9\xFF\""), std::nullopt);  // not UTF-8 after a good character
    EXPECT_EQ(ascii_form("[1,\"\xC3\xA9\"]"), std::optional<std::string>("[1,\"\\u00e9\"]"));
}

}  // namespace
}  // namespace vorna
