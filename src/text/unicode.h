#pragma once
// Unicode character properties, from the generated tables of unicode_tables.cpp.

namespace vorna {

// The White_Space property (space, tab, CR, LF, VT, FF, NEL, no-break space, the other spaces).
// U+FEFF is not white space.
bool is_white_space(char32_t c);

// The Alphabetic derived property.
bool is_alphabetic(char32_t c);

// General categories Nd, Nl and No.
bool is_numeric(char32_t c);

// The simple lower-case mapping; characters without one map to themselves.
char32_t to_lower(char32_t c);

// The Unicode version the tables were generated from, e.g. "15.0.0".
const char* unicode_tables_version();

}  // namespace vorna
