#pragma once
// File metadata of the entry at a path itself: links and junctions are not followed.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "platform/io_error.h"

namespace vorna {

struct FileMetadata {
    // A plain file: not a folder, and not a link, junction or mount point. On Windows a reparse point
    // whose tag lacks the name-surrogate bit still counts as a file.
    bool is_regular_file = false;
    bool is_directory = false;
    bool is_link = false;  // symbolic link, junction or mount point (name-surrogate reparse tag)
    std::uint64_t size = 0;
};

// POSIX lstat; Windows file attributes and the reparse tag. `path` is UTF-8.
std::expected<FileMetadata, IoError> symlink_metadata(std::string_view path);

// Reads a whole file, read-only and sharing read, write and delete access, at most `limit` bytes;
// more than `limit` bytes gives invalid_data. Does not block on a fifo. `path` is UTF-8.
std::expected<std::string, IoError> read_small_file(std::string_view path, std::size_t limit);

// The separator the system shows in paths: '\' on Windows, '/' elsewhere.
char path_separator();

// Joins path pieces with the system's separator (no normalisation).
std::string join_path(std::string_view base, std::string_view name);

}  // namespace vorna
