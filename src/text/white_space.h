#pragma once
// Trimming and splitting UTF-8 text at Unicode White_Space.

#include <string_view>
#include <vector>

namespace vorna {

// The text without White_Space characters at either end. Ill-formed bytes are kept as they are.
std::string_view strip_white_space(std::string_view text);

// The pieces between runs of White_Space, empty pieces skipped.
std::vector<std::string_view> split_white_space(std::string_view text);

// True when the text holds nothing but White_Space (the empty text included).
bool is_all_white_space(std::string_view text);

}  // namespace vorna
