/*
 * Gives the Windows forms of file metadata, bounded whole-file reads and path joining. Every path
 * is checked and converted by native_path into the long form before the system sees it, and each
 * failure becomes an IoError.
 */
#include "platform/file_metadata.h"

#include <windows.h>

#include "platform/win32/long_path.h"
#include "platform/win32/wide.h"

namespace vorna {
namespace {

// Symbolic links, junctions and mount points carry this bit in their reparse tag.
constexpr DWORD name_surrogate_bit = 0x20000000;

// A NUL byte would silently cut the wide path short, so such a path is refused instead.
std::expected<std::wstring, IoError> native_path(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) {
        return std::unexpected(IoError{IoErrorKind::invalid_input, "file name contained an unexpected NUL byte"});
    }
    auto wide = utf8_to_wide(path);
    if (!wide) return std::unexpected(IoError{IoErrorKind::invalid_input, "path is not valid Unicode"});
    // the long form: a token file may lie deeper than the plain form's 260 characters
    return long_path_form(*wide);
}

}  // namespace

// Builds metadata from the attribute query. Only for a reparse point does it make a second lookup,
// which reads the tag.
std::expected<FileMetadata, IoError> symlink_metadata(std::string_view path) {
    auto wide = native_path(path);
    if (!wide) return std::unexpected(wide.error());
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data)) {
        return std::unexpected(last_file_error());
    }
    FileMetadata metadata;
    // The size comes in two 32-bit halves; a high half of 1 and a low half of 5 give 4294967301.
    metadata.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    metadata.is_directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // The reparse tag comes with the directory entry.
        WIN32_FIND_DATAW entry{};
        const HANDLE find = ::FindFirstFileW(wide->c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE) return std::unexpected(last_file_error());
        ::FindClose(find);
        // For a reparse point, dwReserved0 holds its tag. Only name-surrogate tags count as links,
        // so other reparse points are treated as plain files or folders.
        metadata.is_link = (entry.dwReserved0 & name_surrogate_bit) != 0;
    }
    // A link to a folder can be both is_directory and is_link, yet it is never regular.
    metadata.is_regular_file = !metadata.is_directory && !metadata.is_link;
    return metadata;
}

// Reads in 4096-byte chunks until a read returns 0 bytes. It fails once the content passes
// `limit`, so a file of exactly `limit` bytes still succeeds. With a limit of 5000, the second
// chunk brings 8192 bytes and ends the read.
std::expected<std::string, IoError> read_small_file(std::string_view path, std::size_t limit) {
    auto wide = native_path(path);
    if (!wide) return std::unexpected(wide.error());
    const HANDLE file =
        ::CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::unexpected(last_file_error());
    std::string content;
    char buffer[4096];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
            // The error is taken before CloseHandle, which could overwrite the thread's last
            // error.
            IoError error = last_file_error();
            ::CloseHandle(file);
            return std::unexpected(std::move(error));
        }
        if (n == 0) break;
        content.append(buffer, n);
        if (content.size() > limit) {
            ::CloseHandle(file);
            return std::unexpected(IoError{IoErrorKind::invalid_data, "file too large"});
        }
    }
    ::CloseHandle(file);
    return content;
}

char path_separator() { return '\\'; }

// A backslash goes in only when `base` is not empty and does not already end in a separator:
// "C:\\a" and "b" give "C:\\a\\b", and an empty base gives `name` alone.
std::string join_path(std::string_view base, std::string_view name) {
    std::string joined(base);
    if (!joined.empty() && joined.back() != '\\' && joined.back() != '/') joined.push_back('\\');
    joined.append(name);
    return joined;
}

}  // namespace vorna
