#pragma once
// Paths in the form the system opens whatever their length.

#include <string>

namespace vorna {

// `path` as the system's long form (\\?\C:\..., \\?\UNC\server\share\...), which no length limit
// applies to: made absolute against the working folder and normalised first (separators, . and ..,
// trailing dots and spaces), as the system does for a plain path, because the long form is taken
// as it stands. A path already in the long or the device form (\\.\) is unchanged, and so is one
// the system cannot make absolute (its open then fails as it would have).
std::wstring long_path_form(const std::wstring& path);

}  // namespace vorna
