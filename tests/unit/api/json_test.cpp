#include <gtest/gtest.h>

#include "api/json.h"

namespace vorna {
namespace {

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonReader, AcceptsAndRefuses) {
    struct Case {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"null", true},
        {" \t\r\n{\"a\":1} \r\n", true},
        {"", false},
        {"{} x", false},
        {"{}{}", false},
        {"\f{}", false},          // form feed is not JSON white space
        {"\"\xC3\x28\"", false},  // invalid UTF-8 in a string
        {"1e400", false},         // out of the reader's range
        {"[1,]", false},
        {"// c\n1", false},
        {nested(127), true},
        {nested(128), false},
        {"{\"a\":" + nested(126) + "}", true},
        {"{\"a\":" + nested(127) + "}", false},
        {"[\"[[[[\"]", true},  // brackets in strings do not count
        {"[\"\\\"[[\"]", true},
        {std::string("{}\0", 3), false},  // a NUL byte is no end of the text
        {std::string("{\"a\":1}\0{\"b\":2}", 15), false},
        {std::string("\0{}", 3), false},
        {std::string("[\"a\0\"]", 6), false},  // nor a character of a string
        {"\xEF\xBB\xBF{}", false},             // a byte order mark is no white space
        {"\xEF\xBB{}", false},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_json(c.text).has_value(), c.accepted) << c.text.substr(0, 40);
}

TEST(JsonReader, RepeatedKeyKeepsLastValueAndMembersSort) {
    auto value = parse_json(R"({"b":1,"a":2,"b":3})");
    ASSERT_TRUE(value);
    EXPECT_EQ(write_compact_json(*value), R"({"a":2,"b":3})");
}

TEST(JsonWriter, CompactForm) {
    Json body = Json::object();
    body["id"] = "q-1";
    body["choice"] = "yes";
    EXPECT_EQ(write_compact_json(body), R"({"choice":"yes","id":"q-1"})");

    const Json escapes = std::string("\"\\\b\t\n\f\r\x01\x1f/\x7f\xC3\xA9");
    EXPECT_EQ(write_compact_json(escapes), "\"\\\"\\\\\\b\\t\\n\\f\\r\\u0001\\u001f/\x7f\xC3\xA9\"");
    EXPECT_EQ(write_compact_json(Json::parse(R"([1, 2.5, true, null, {"x": []}])")), R"([1,2.5,true,null,{"x":[]}])");
    // A string that is not UTF-8 is written, never thrown on.
    EXPECT_NO_THROW(write_compact_json(Json(std::string("\xFF"))));
}

TEST(JsonStr, StringMembersOnly) {
    const Json object = Json::parse(R"({"title":"disk full","score":7,"list":["a"]})");
    EXPECT_EQ(json_str(object, "title"), "disk full");
    EXPECT_EQ(json_str(object, "score"), "");
    EXPECT_EQ(json_str(object, "missing"), "");
    EXPECT_EQ(json_str(object, "list"), "");
    EXPECT_EQ(json_str(Json::parse(R"(["title"])"), "title"), "");
    EXPECT_EQ(json_str(Json(nullptr), "title"), "");
}

}  // namespace
}  // namespace vorna
