#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorna {

// Whether `c` is a word character for the product-word rule: the underscore, an Alphabetic
// character, or a number (Nd, Nl, No). Nothing (before the start or after the end) is not.
bool is_word_char(std::optional<char32_t> c);

// `text` with every stand-alone "VORNA" written as "VORNA-1", except where it already carries the
// "-1" or begins the name of one of the daemon's components. Idempotent; cannot fail.
// The page's rule (ui/src/bridge/brand.ts) is the same but counts only ASCII letters, digits and
// the underscore as word characters; change the two together.
std::string brand_text(std::string_view text);

}  // namespace vorna
