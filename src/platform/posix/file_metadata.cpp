/*
 * POSIX file helpers: metadata of a path without following a final link, a bounded read of a
 * regular file, and path joining with '/'. Both path-taking functions first refuse an embedded
 * NUL, since the C string handed to the system would end there and name another file. Errors come
 * from last_file_error right after the failing call, while errno still holds its cause.
 */
#include "platform/file_metadata.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vorna {
namespace {

bool holds_nul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

IoError nul_in_path() { return IoError{IoErrorKind::invalid_input, "file name contained an unexpected NUL byte"}; }

}  // namespace

std::expected<FileMetadata, IoError> symlink_metadata(std::string_view path) {
    if (holds_nul(path)) return std::unexpected(nul_in_path());
    const std::string native(path);
    struct stat info {};
    // lstat reports a symbolic link itself, so is_link can be true while the other two flags are
    // false.
    if (::lstat(native.c_str(), &info) != 0) return std::unexpected(last_file_error());
    FileMetadata metadata;
    metadata.is_regular_file = S_ISREG(info.st_mode);
    metadata.is_directory = S_ISDIR(info.st_mode);
    metadata.is_link = S_ISLNK(info.st_mode);
    metadata.size = static_cast<std::uint64_t>(info.st_size);
    return metadata;
}

std::expected<std::string, IoError> read_small_file(std::string_view path, std::size_t limit) {
    if (holds_nul(path)) return std::unexpected(nul_in_path());
    const std::string native(path);
    // O_NONBLOCK: a fifo put in place after the metadata check must not hang the open.
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    // O_NOFOLLOW makes the open fail on a final symbolic link. fstat on the open descriptor then
    // checks the very file that will be read.
    if (fd < 0) return std::unexpected(last_file_error());
    // Closes the descriptor on every return below, the error returns included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::unexpected(last_file_error());
    if (!S_ISREG(info.st_mode)) {
        return std::unexpected(IoError{IoErrorKind::invalid_input, "not a regular file"});
    }
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(last_file_error());
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
        // The limit is checked after each chunk, so up to 4096 bytes past it may be read before
        // the error. A file of exactly `limit` bytes is accepted.
        if (content.size() > limit) {
            return std::unexpected(IoError{IoErrorKind::invalid_data, "file too large"});
        }
    }
    return content;
}

char path_separator() { return '/'; }

std::string join_path(std::string_view base, std::string_view name) {
    std::string joined(base);
    // An empty base gives the name alone, and a base already ending in '/' gets no second one.
    if (!joined.empty() && joined.back() != '/') joined.push_back('/');
    joined.append(name);
    return joined;
}

}  // namespace vorna
