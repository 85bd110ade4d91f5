#include "platform/win32/long_path.h"

#include <windows.h>

#include <string_view>

namespace vorna {
namespace {

constexpr std::wstring_view long_prefix = L"\\\\?\\";
constexpr std::wstring_view device_prefix = L"\\\\.\\";
constexpr std::wstring_view unc_prefix = L"\\\\";
constexpr std::wstring_view long_unc_prefix = L"\\\\?\\UNC\\";

bool is_prefixed(std::wstring_view path) { return path.starts_with(long_prefix) || path.starts_with(device_prefix); }

// The absolute, normalised path; empty when the system cannot make one.
std::wstring full_path(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 3; ++attempt) {
        const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return {};
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.assign(length, L'\0');  // the size asked for, its terminating NUL included
    }
    return {};
}

}  // namespace

std::wstring long_path_form(const std::wstring& path) {
    if (path.empty() || is_prefixed(path)) return path;
    const std::wstring full = full_path(path);
    if (full.empty()) return path;
    if (is_prefixed(full)) return full;  // a device name (NUL, CON, ...)
    if (full.starts_with(unc_prefix)) return std::wstring(long_unc_prefix) + full.substr(unc_prefix.size());
    return std::wstring(long_prefix) + full;
}

}  // namespace vorna
