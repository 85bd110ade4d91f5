/*
 * Reads an environment variable as UTF-8 and tells a missing variable apart from an empty one.
 */
#include "platform/env.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace vorna {

std::optional<std::string> env_var(const char* name) {
    auto wide_name = utf8_to_wide(name);
    if (!wide_name) return std::nullopt;
    ::SetLastError(ERROR_SUCCESS);
    // With no buffer, the call returns the size the value needs, terminating NUL included; "abc"
    // gives 4. The last error is reset first because 0 alone does not tell a missing variable from
    // an empty one.
    DWORD size = ::GetEnvironmentVariableW(wide_name->c_str(), nullptr, 0);
    if (size == 0) {
        // An empty value is set; a missing one reports ERROR_ENVVAR_NOT_FOUND.
        if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::string();
    }
    std::wstring value(size, L'\0');
    // On success the count excludes the NUL, here 3, so the resize trims the extra character.
    const DWORD written = ::GetEnvironmentVariableW(wide_name->c_str(), value.data(), size);
    value.resize(written);
    return wide_to_utf8(value);
}

}  // namespace vorna
