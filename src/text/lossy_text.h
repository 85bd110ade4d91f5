#pragma once

// Bytes read as UTF-8 text, the way the system's paths and handed-over data are taken.

#include <string>
#include <string_view>

namespace vorna {

// Each maximal ill-formed subsequence becomes one U+FFFD; valid text is returned unchanged.
std::string utf8_lossy(std::string_view bytes);

// Full lower-casing: the simple mappings plus the expanding one of U+0130 and the final form of
// capital sigma at the end of a word.
std::string lower_case_full(std::string_view text);

}  // namespace vorna
