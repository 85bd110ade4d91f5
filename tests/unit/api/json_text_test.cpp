#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "api/json.h"
#include "api/json_text.h"

namespace vorna {
namespace {

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The texts that go on as they stand, and those that take the reader's way (valid or not).
TEST(JsonText, ReadsAsWritten) {
    struct Case {
        std::string text;
        bool as_written;
    };
    const Case cases[] = {
        {"null", true},
        {" \t\r\n{\"a\":1,\"b\":[true,false,null],\"c\":{\"d\":\"\xC3\xA9\"}} \r\n", true},
        {"[1, 2.5, -3e2, 0, -0.0, 1E+2, 12345678901234567890]", true},
        {"\"a\\n\\u0041\\\"\\\\\\/\\b\\f\\r\\t\"", true},
        {"{\"A\":1,\"B\":2,\"a\":3,\"\xC3\xA9\":4}", true},  // byte order, upper case first
        {"{}", true},
        {"[]", true},
        {nested(127), true},
        {"{\"b\":1,\"a\":2}", false},  // members out of order: the reader sorts them
        {"{\"a\":1,\"a\":2}", false},  // a repeated key keeps its last value
        {"{\"\\u0061\":1}", false},    // a key with an escape
        {"-0", false},                 // the reader keeps it as 0
        {"[-0]", false},
        {"1e400", false},
        {"1e-400", false},
        {"\"\\ud83d\\ude00\"", false},  // surrogate escapes
        {"\"\\udc00\"", false},
        {nested(128), false},
        {"", false},
        {"[1,]", false},
        {"{\"a\":1,}", false},
        {"01", false},
        {"1.", false},
        {"+1", false},
        {"\"\x01\"", false},
        {"\"\xFF\"", false},
        {"\"\xED\xA0\x80\"", false},  // an encoded surrogate
        {"\xEF\xBB\xBF{}", false},    // a byte-order mark
        {"\"abc", false},
        {"tru", false},
        {"1 2", false},
        {"\f1", false},
        {"\"a\\x\"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(reads_as_written(c.text), c.as_written) << c.text;
}

TEST(JsonText, ValueTextPassesThroughOrRewrites) {
    const std::string canonical = "{\"a\":[1,\"x\"],\"b\":null}";
    auto same = json_value_text(canonical);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->text, canonical);

    struct Case {
        std::string body;
        std::string text;
    };
    const Case rewritten[] = {
        {"{\"b\":1,\"a\":2}", "{\"a\":2,\"b\":1}"},
        {"{\"a\":1,\"a\":2}", "{\"a\":2}"},
        {"{\"\\u0061\":-0}", "{\"a\":0}"},
        {"\"\\ud83d\\ude00\"", "\"\xF0\x9F\x98\x80\""},
    };
    for (const auto& c : rewritten) {
        auto text = json_value_text(c.body);
        ASSERT_TRUE(text) << c.body;
        EXPECT_EQ(text->text, c.text) << c.body;
    }
    for (const std::string& body :
         std::vector<std::string>{"", "{", "\xEF\xBB\xBF[]", "1e400", "\"\\udc00\"", nested(128), "\"\xFF\""}) {
        EXPECT_FALSE(json_value_text(body)) << body;
    }
}

// Long strings are read eight bytes at a time: a byte that needs a look is found at every offset.
TEST(JsonText, StringBytesAtEveryOffset) {
    struct Case {
        std::string inner;
        bool as_written;
    };
    const Case cases[] = {
        {"\\n", true},  {"\\u00e9", true}, {"\xC3\xA9", true}, {"\x7F", true},  {"\\\"", true}, {"\x1F", false},
        {"\\x", false}, {"\xFF", false},   {"\\ud800", false}, {"\xC3", false}, {"\t", false},
    };
    for (const auto& c : cases) {
        for (std::size_t before = 0; before < 20; ++before) {
            for (std::size_t after : {0, 1, 7, 8, 9}) {
                const std::string text = "[\"" + std::string(before, 'a') + c.inner + std::string(after, 'b') + "\"]";
                EXPECT_EQ(reads_as_written(text), c.as_written) << text;
                if (c.as_written) {
                    EXPECT_TRUE(parse_json(text)) << text;
                }
            }
        }
        // as a key, anything but plain text takes the reader's way
        const std::string key = "{\"" + std::string(9, 'k') + c.inner + "\":1}";
        EXPECT_EQ(reads_as_written(key), c.as_written && c.inner.find('\\') == std::string::npos) << key;
    }
    EXPECT_FALSE(reads_as_written("[\"" + std::string(30, 'a')));  // no end quote
    EXPECT_TRUE(reads_as_written("{\"" + std::string(12, 'a') + "\":1,\"" + std::string(12, 'a') + "b\":2}"));
    EXPECT_FALSE(reads_as_written("{\"" + std::string(12, 'a') + "b\":1,\"" + std::string(12, 'a') + "\":2}"));
}

// Whatever goes on as written, the reader accepts, and writes out the same way once white space
// is gone (for texts without escapes or number forms of their own).
TEST(JsonText, NothingTheReaderRefusesGoesOn) {
    const std::string sample =
        "{\"a\":[1,-2,3.5,true,null,\"x\\\"y\"],\"b\":{\"c\":\"\xC3\xA9\",\"d\":[]},\"e\":\"f\"}";
    const std::string bytes = "{}[]\",:\\-0123456789.eE+ntrufalse\x01\xC3\xA9\xFF ";
    std::mt19937 random(17);
    for (int round = 0; round < 20000; ++round) {
        std::string text = sample;
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % text.size();
            const char byte = bytes[random() % bytes.size()];
            switch (random() % 3) {
                case 0:
                    text[at] = byte;
                    break;
                case 1:
                    text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), byte);
                    break;
                default:
                    text.erase(at, 1);
                    break;
            }
        }
        if (!reads_as_written(text)) continue;
        auto value = parse_json(text);
        ASSERT_TRUE(value) << text;
        EXPECT_TRUE(json_value_text(text)->text == text) << text;
    }
}

}  // namespace
}  // namespace vorna
