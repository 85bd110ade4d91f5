/*
 * Lower-cases ASCII letters only, for whole strings and for comparison ignoring case.
 */
#include "text/ascii.h"

#include <algorithm>

namespace vorna {

std::string ascii_lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
    // Sizes are compared first, and then characters pairwise; "Content-Type" and "content-type"
    // are equal.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace vorna
