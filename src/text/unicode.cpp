/*
 * Answers character-property and lower-case questions with an ASCII fast path and, above 0x7F, a
 * binary search over generated tables. Property tables are searched by in_ranges, which needs them
 * ordered by their last code point. The lower-case table is ordered by source code point and
 * searched for an exact match.
 */
#include "text/unicode.h"

#include <algorithm>

#include "text/unicode_tables.h"

namespace vorna {
namespace {

using unicode_tables::Range;

bool in_ranges(const Range* ranges, std::size_t count, char32_t c) {
    const Range* end = ranges + count;
    // First range whose last code point is not below c.
    const Range* it = std::lower_bound(ranges, end, c, [](const Range& r, char32_t value) { return r.last < value; });
    // it is the first range ending at or after c, and c belongs to it only if that range also
    // starts at or before c. With ranges [10,20] and [30,40], c=25 finds [30,40] and fails this
    // check.
    return it != end && it->first <= c;
}

}  // namespace

bool is_white_space(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return in_ranges(unicode_tables::white_space, unicode_tables::white_space_count, c);
}

bool is_alphabetic(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return in_ranges(unicode_tables::alphabetic, unicode_tables::alphabetic_count, c);
}

bool is_numeric(char32_t c) {
    if (c < 0x80) return c >= '0' && c <= '9';
    return in_ranges(unicode_tables::numeric, unicode_tables::numeric_count, c);
}

char32_t to_lower(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    const auto* begin = unicode_tables::lower;
    const auto* end = begin + unicode_tables::lower_count;
    const auto* it = std::lower_bound(
        begin, end, c, [](const unicode_tables::LowerMapping& m, char32_t value) { return m.from < value; });
    return (it != end && it->from == c) ? it->to : c;
}

const char* unicode_tables_version() { return unicode_tables::version; }

}  // namespace vorna
