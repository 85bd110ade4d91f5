/*
 * Checks a request body's bracket nesting with a cheap scan before handing it to nlohmann::json,
 * so deeply nested input is turned away without being parsed, and only a top-level object is
 * accepted.
 */
#include "json_body.h"

namespace vorna::demo {
namespace {

// Deepest nesting of arrays and objects, counting only brackets outside strings.
int nesting_depth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            // A backslash skips the next character, so an escaped quote inside a string does not
            // end it.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::optional<nlohmann::json> parse_json_object(std::string_view body) {
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return nlohmann::json::object();
    if (nesting_depth(body) > max_json_depth) return std::nullopt;
    // With exceptions off, malformed text comes back as a discarded value instead of throwing.
    nlohmann::json value = nlohmann::json::parse(body, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

}  // namespace vorna::demo
