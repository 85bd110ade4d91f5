#pragma once
// Environment variables as UTF-8.

#include <optional>
#include <string>

namespace vorna {

// The variable's value; nothing when unset or not valid Unicode (Windows: unpaired surrogates;
// POSIX: bytes that are not UTF-8).
std::optional<std::string> env_var(const char* name);

}  // namespace vorna
