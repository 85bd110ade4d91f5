/*
 * Finds the current user's Start-menu Programs folder and builds the shortcut's path inside it.
 * Failures come back as text labelled "Start menu folder".
 */
#include "platform/win32/known_folder.h"

#include "platform/win32/wide_text.h"
#include "platform/win32/windows_error_text.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace vorna {

std::expected<std::string, std::string> start_menu_programs_dir() {
    wchar_t* path = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(FOLDERID_Programs, 0, nullptr, &path);
    if (FAILED(hr)) {
        // The error information is fetched before the free. The path is freed even on failure,
        // since freeing null does nothing.
        IErrorInfo* info = fetch_error_info();
        CoTaskMemFree(path);
        return std::unexpected(windows_error_text("Start menu folder", hr, info));
    }
    // A null path is treated as empty and does not fail.
    auto text = to_utf8_strict(path ? std::wstring_view(path) : std::wstring_view());
    CoTaskMemFree(path);
    if (!text) return std::unexpected("Start menu folder: " + text.error());
    return *text;
}

std::string start_menu_shortcut_path(const std::string& programs_dir) {
    std::string path = programs_dir;
    // "C:\\P" gives "C:\\P\\VORNA-1.lnk", and an empty folder gives the bare file name.
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    return path + "VORNA-1.lnk";
}

}  // namespace vorna
