/*
 * Reads an environment variable, treating a value that is not valid UTF-8 like an unset one: both
 * give nothing.
 */
#include "platform/env.h"

#include <cstdlib>

#include "text/utf8.h"

namespace vorna {

std::optional<std::string> env_var(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    std::string text(value);
    if (!is_valid_utf8(text)) return std::nullopt;
    return text;
}

}  // namespace vorna
