#pragma once

// Deleting the Start-menu shell link, a read-only one included.

#include <windows.h>

#include <string>

namespace vorna {

// Deletes the file; when plain deletion is refused with access denied, deletes it through its own
// handle with POSIX semantics, ignoring the read-only attribute. 0 on success, else the Win32
// error of the first attempt.
DWORD delete_shortcut_file(const std::wstring& path);

}  // namespace vorna
