#include <gtest/gtest.h>

#include "framework/page_script.h"

namespace vorna {
namespace {

TEST(PageScript, StringLiteral) {
    struct Case {
        std::string text;
        std::string literal;
    };
    const Case cases[] = {
        {"", "''"},
        {"{\"a\":\"b\"}", "'{\"a\":\"b\"}'"},
        {"it's", "'it\\'s'"},
        {"a\\nb", "'a\\\\nb'"},
        {"line\nfeed\rreturn", "'line\\nfeed\\rreturn'"},
        {std::string("nul\0tab\t", 8), "'nul\\x00tab\\x09'"},
        {"\xE2\x80\xA8 \xE2\x80\xA9 \xE2\x80\xA6", "'\\u2028 \\u2029 \xE2\x80\xA6'"},
        {"long run of plain text, long enough for the wide path",
         "'long run of plain text, long enough for the wide path'"},
    };
    // U+2028 and U+2029 end a line inside a JavaScript string, so they are escaped while the
    // ellipsis passes through unchanged.
    for (const auto& c : cases) EXPECT_EQ(js_string_literal(c.text), c.literal) << c.text;
}

// A long text goes in pieces of at most 256 KiB, joined in the page, never cut inside a character.
TEST(PageScript, LongTextInPieces) {
    std::string text(256 * 1024 - 1, 'x');
    text += "\xC3\xA9";  // a two-byte character across the first piece's end
    text += std::string(300 * 1024, 'y');
    const std::string literal = js_string_literal(text);
    ASSERT_TRUE(literal.starts_with("['"));
    ASSERT_TRUE(literal.ends_with("'].join('')"));
    const std::string first_end = std::string(256 * 1024 - 1, 'x') + "\xC3\xA9','";
    // The character's two bytes stay together at the end of the first piece.
    EXPECT_NE(literal.find(first_end), std::string::npos);
    // Each piece adds two quotes, and each join adds a comma. Three pieces give exactly the
    // overhead of ['','',''].join(''), which also shows that no byte was escaped.
    EXPECT_EQ(literal.size(), text.size() + std::string("['','',''].join('')").size());  // three pieces
}

TEST(PageScript, AnswerEventAndCollect) {
    EXPECT_EQ(answer_script("window.R", 7, true, "{\"a\":1}"), "window.R.answer(7,true,'{\"a\":1}');");
    EXPECT_EQ(answer_script("window.R", 8, false, "\"it's\""), "window.R.answer(8,false,'\"it\\'s\"');");
    EXPECT_EQ(event_script("window.R", "pulse", "null"), "window.R.event('pulse','null');");
    // The last argument is passed as text and quoted like any other literal.
    EXPECT_EQ(collect_script("window.R", 9, true, "abc123"), "window.R.collect(9,true,'abc123');");
}

TEST(PageScript, AsciiJson) {
    EXPECT_EQ(ascii_json("{\"a\":\"plain\"}"), "{\"a\":\"plain\"}");
    EXPECT_EQ(ascii_json("[\"\xC3\xA9t\xC3\xA9\",\"\xE2\x80\xA6\",\"\xF0\x9F\x98\x80\"]"),
              "[\"\\u00e9t\\u00e9\",\"\\u2026\",\"\\ud83d\\ude00\"]");
    EXPECT_EQ(ascii_json("\"\xFF\""), "\"\xFF\"");  // not UTF-8: left as it is
}

}  // namespace
}  // namespace vorna
