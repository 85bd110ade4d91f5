/*
 * Converts between UTF-8 and the UTF-16 of the Windows API through MultiByteToWideChar and
 * WideCharToMultiByte. Both directions first measure the output length and then convert into a
 * buffer of exactly that size. Before narrowing, first_unpaired_surrogate finds lone surrogates,
 * which the lossy path replaces with U+FFFD and the strict path reports by index. Empty, oversized
 * or unconvertible input yields an empty string.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <climits>

namespace vorna {
namespace {

bool is_high_surrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Index of the first unpaired surrogate, or npos.
std::size_t first_unpaired_surrogate(std::wstring_view wide) {
    // A high surrogate followed by a low one is skipped as a pair; in L"\xD800A" the lone high
    // surrogate gives 0.
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (is_high_surrogate(wide[i])) {
            if (i + 1 < wide.size() && is_low_surrogate(wide[i + 1])) {
                ++i;
                continue;
            }
            return i;
        }
        if (is_low_surrogate(wide[i])) return i;
    }
    return std::wstring_view::npos;
}

std::string narrow(std::wstring_view wide) {
    // The Windows converters take int lengths, so anything beyond INT_MAX yields an empty result.
    if (wide.empty() || wide.size() > INT_MAX) return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

}  // namespace

std::wstring to_wide(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > INT_MAX) return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string to_utf8_lossy(std::wstring_view wide) {
    // Replace unpaired surrogates ourselves: the system's converter treats them differently
    // across versions.
    if (first_unpaired_surrogate(wide) == std::wstring_view::npos) return narrow(wide);
    std::wstring repaired(wide);
    for (std::size_t i = 0; i < repaired.size(); ++i) {
        if (is_high_surrogate(repaired[i]) && i + 1 < repaired.size() && is_low_surrogate(repaired[i + 1])) {
            ++i;
        } else if (is_high_surrogate(repaired[i]) || is_low_surrogate(repaired[i])) {
            // Only lone surrogates are replaced; valid pairs are stepped over, so L"a\xDC00"
            // becomes "a" followed by U+FFFD.
            repaired[i] = 0xFFFD;
        }
    }
    return narrow(repaired);
}

std::expected<std::string, std::string> to_utf8_strict(std::wstring_view wide) {
    const auto at = first_unpaired_surrogate(wide);
    if (at != std::wstring_view::npos) {
        // For L"ab\xD800" the message ends "at unit 2".
        return std::unexpected("invalid UTF-16: unpaired surrogate at unit " + std::to_string(at));
    }
    return narrow(wide);
}

}  // namespace vorna
