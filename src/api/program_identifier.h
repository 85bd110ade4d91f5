#pragma once

#include <string_view>

namespace vorna {

// The program's identifier: the token folder's name, the Start-menu entry's identity and the
// single-instance guard's name. app.conf.json carries the same text (a unit test holds them
// together); code that has the application context takes it from there.
inline constexpr std::string_view program_identifier = "local.vorna.desktop";

}  // namespace vorna
