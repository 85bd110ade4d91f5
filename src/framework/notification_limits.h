#pragma once

#include <cstddef>

namespace vorna {

// The most characters of a notification's title and body that are sent; a server shows a few
// lines of either. A notice that inserts a text shortens it to keep its own words within these.
inline constexpr std::size_t notification_title_chars = 120;
inline constexpr std::size_t notification_body_chars = 400;

}  // namespace vorna
