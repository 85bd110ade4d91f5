/*
 * Measures the deepest array and object nesting of JSON text in one pass without parsing it.
 * Brackets inside strings are skipped, and a backslash in a string skips the next character so an
 * escaped quote does not end it.
 */
#include "text/json_nesting.h"

#include <cstddef>

namespace vorna {

int json_nesting_depth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                // Skips the escaped character, so "\"" stays inside the string.
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                in_string = true;
                break;
            case '[':
            case '{':
                // Only the maximum is kept; for {"a":[1]} depth reaches 2.
                if (++depth > deepest) deepest = depth;
                break;
            case ']':
            case '}':
                // Stray closers can drive depth below zero; deepest then counts only later openers
                // above that level.
                --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

}  // namespace vorna
