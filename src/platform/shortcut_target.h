#pragma once

// The form in which two Windows shortcut targets are compared: Windows paths ignore letter case
// and take "/" for "\". (The Linux desktop entry compares its target byte for byte.)

#include <string>
#include <string_view>

namespace vorna {

// `path` as text (invalid UTF-8 becomes U+FFFD), every "/" turned into "\", trailing "\" removed,
// then fully lower-cased. Equal results mean the same target.
std::string normalize_shortcut_target(std::string_view path);

}  // namespace vorna
