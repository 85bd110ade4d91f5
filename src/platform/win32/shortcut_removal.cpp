/*
 * Removes the Start-menu shortcut and reports the result as a single line: removed, absent or
 * failed. When a plain delete is refused, it retries with a handle-based delete.
 */
#include "platform/win32/shortcut_removal.h"

#include "platform/start_menu_entry.h"
#include "platform/win32/known_folder.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_error_text.h"

namespace vorna {
namespace {

// FileDispositionInfoEx, which the headers only declare for newer Windows 10 targets.
constexpr auto file_disposition_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

// The reparse-point flag opens a link itself rather than its target. POSIX semantics takes the
// name away even while others hold the file open, and the read-only attribute is ignored.
bool delete_with_posix_semantics(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    FILE_DISPOSITION_INFO_EX disposition{};
    disposition.Flags = FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS |
                        FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE;
    const bool done = SetFileInformationByHandle(file, file_disposition_info_ex, &disposition, sizeof disposition);
    CloseHandle(file);
    return done;
}

// A missing file, folder, drive or network path all mean there is no entry to remove.
bool means_absent(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Returns 0 on success. If the fallback also fails, the plain delete's original error is reported.
DWORD delete_shortcut_file(const std::wstring& path) {
    if (DeleteFileW(path.c_str())) return 0;
    const DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED && delete_with_posix_semantics(path)) return 0;
    return error;
}

RemovalLine remove_start_menu_entry() {
    const auto folder = start_menu_programs_dir();
    // An unknown folder goes to stderr as a failure, while removed and absent go to stdout.
    if (!folder) return {true, removal_failed_prefix + folder.error()};
    const std::string path = start_menu_shortcut_path(*folder);
    const DWORD error = delete_shortcut_file(to_wide(path));
    if (error == 0) return {false, removed_line};
    if (means_absent(error)) return {false, absent_line};
    return {true, removal_failed_prefix + path + ": " + system_message(error)};
}

}  // namespace vorna
