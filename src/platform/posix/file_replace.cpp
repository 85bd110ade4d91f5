/*
 * Helpers for writing whole files. Folders are made one level at a time, and a replacement is
 * written to a temporary file beside the target and then renamed over it. Errors come back as text
 * headed by the caller's label.
 */
#include "platform/posix/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vorna {
namespace {

// Loops because write may take only part of the data, and retries a write that a signal
// interrupted.
bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::string errno_text(std::string_view label, int error) { return std::string(label) + ": " + std::strerror(error); }

std::optional<std::string> read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // A file that cannot be opened gives nothing. Otherwise the read runs to end of file, and only
    // a hard stream error also gives nothing.
    if (in.bad()) return std::nullopt;
    return text.str();
}

std::expected<void, std::string> make_folders(const std::string& folder, std::string_view label) {
    // Calls mkdir on each prefix that ends before a '/' and on the whole path, passing over EEXIST
    // so existing parents are fine. Example: /a/b makes /a, then /a/b.
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(errno_text(label, errno));
    }
    return {};
}

std::expected<void, std::string> replace_file(const std::string& path, std::string_view content,
                                              std::string_view label) {
    std::string temporary = path + ".XXXXXX";
    // mkstemp fills in the six X characters to make a unique name and creates the file with mode
    // 0600, hence the fchmod to 0644.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return std::unexpected(errno_text(label, errno));
    bool done = fchmod(fd, 0644) == 0 && write_all(fd, content) && fsync(fd) == 0;
    // The errno of the first failing step is kept; a close error only counts when nothing failed
    // before it.
    int error = done ? 0 : errno;
    if (close(fd) != 0 && done) {
        done = false;
        error = errno;
    }
    // rename within one folder replaces the target in one step, so a reader sees the old content
    // or the new.
    if (done && rename(temporary.c_str(), path.c_str()) != 0) {
        done = false;
        error = errno;
    }
    if (!done) {
        // On any failure the temporary file is removed and the target is left as it was.
        unlink(temporary.c_str());
        return std::unexpected(errno_text(label, error));
    }
    return {};
}

}  // namespace vorna
