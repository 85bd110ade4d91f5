#pragma once

// Writing whole files so that a reader sees the old file or the new one, never a part.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace vorna {

// "label: " and the system's text for `error`.
std::string errno_text(std::string_view label, int error);

// The file's bytes, or nothing when it cannot be read.
std::optional<std::string> read_whole_file(const std::string& path);

// Creates `folder` and its missing parents (mode 0700); the error is labelled `label`.
std::expected<void, std::string> make_folders(const std::string& folder, std::string_view label);

// Replaces `path` with `content` (mode 0644) through a temporary file in the same folder; the
// error is labelled `label`.
std::expected<void, std::string> replace_file(const std::string& path, std::string_view content,
                                              std::string_view label);

}  // namespace vorna
