#pragma once
// The one setting of /etc/login.defs that the program reads.

#include <cstdint>
#include <string_view>

namespace vorna {

// Used when login.defs is missing or names no valid UID_MIN.
inline constexpr std::uint32_t default_first_regular_uid = 1000;

// The first user id of regular users: the value of UID_MIN in the text of login.defs, else
// default_first_regular_uid. Ids below it belong to the system's own accounts.
std::uint32_t first_regular_uid(std::string_view login_defs);

}  // namespace vorna
