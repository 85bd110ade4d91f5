#pragma once

#include <cstddef>
#include <string_view>

namespace vorna {

// The first `count` Unicode scalar values of valid UTF-8 text (all of it when it has fewer).
std::string_view first_characters(std::string_view text, std::size_t count);

}  // namespace vorna
