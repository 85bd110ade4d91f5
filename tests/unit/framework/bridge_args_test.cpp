/*
 * Checks that parse_bridge_args accepts only text that is exactly one JSON object. Every refusal
 * is reported under the command's name. Nesting is limited to max_json_depth levels, with the
 * outer object counted as one.
 */
#include "framework/bridge_args.h"
#include "text/json_nesting.h"

#include <gtest/gtest.h>

namespace vorna {
namespace {

// Builds depth opening brackets followed by as many closing ones, so nested(2) is "[[]]", an array
// nested depth levels deep.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ParseBridgeArgs, TakesOneObject) {
    auto args = parse_bridge_args("run_collector", R"({"job":"scan","extra":[1,{"a":null}]})");
    ASSERT_TRUE(args.has_value());
    EXPECT_EQ((*args)["job"], "scan");
}

TEST(ParseBridgeArgs, RefusesWhatIsNotOneObject) {
    for (const char* text : {"", "[]", "1", "\"job\"", "null", "{", "{} {}", R"({"a":1,})"}) {
        auto args = parse_bridge_args("run_collector", text);
        ASSERT_FALSE(args.has_value()) << text;
        EXPECT_TRUE(args.error().starts_with("invalid arguments for command run_collector")) << args.error();
    }
}

TEST(ParseBridgeArgs, LimitsNesting) {
    // the object itself is one level
    EXPECT_TRUE(parse_bridge_args("c", "{\"a\":" + nested(max_json_depth - 1) + "}").has_value());
    auto deep = parse_bridge_args("c", "{\"a\":" + nested(max_json_depth) + "}");
    ASSERT_FALSE(deep.has_value());
    EXPECT_NE(deep.error().find("nested too deeply"), std::string::npos);
    // Text far past the limit, a hundred thousand levels, must be refused as well.
    EXPECT_FALSE(parse_bridge_args("c", "{\"a\":" + nested(100000) + "}").has_value());
}

}  // namespace
}  // namespace vorna
