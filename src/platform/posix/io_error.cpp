/*
 * Turns POSIX errno values into IoError: a kind for the codes that callers tell apart, and a
 * message with the system's text and the number. Example: ECONNREFUSED gives connection_refused
 * and the system's text followed by "(os error N)".
 */
#include "platform/io_error.h"

#include <cerrno>
#include <cstring>

namespace vorna {
namespace {

IoErrorKind kind_of(int code) {
    switch (code) {
        case ECONNREFUSED:
            return IoErrorKind::connection_refused;
        case ETIMEDOUT:
            return IoErrorKind::timed_out;
#if EAGAIN != EWOULDBLOCK
        case EWOULDBLOCK:
#endif
        case EAGAIN:
        // A non-blocking connect still under way also counts as would_block.
        case EINPROGRESS:
            return IoErrorKind::would_block;
        case ECONNRESET:
            return IoErrorKind::connection_reset;
        case ECONNABORTED:
            return IoErrorKind::connection_aborted;
        case EACCES:
        case EPERM:
            return IoErrorKind::permission_denied;
        case ENOENT:
            return IoErrorKind::not_found;
        case EINVAL:
            return IoErrorKind::invalid_input;
        default:
            return IoErrorKind::other;
    }
}

}  // namespace

std::string system_error_message(int code) {
    char buffer[256] = {};
    // The GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return text ? std::string(text) : std::string("Unknown error");
}

IoError system_io_error(int code) {
    return IoError{kind_of(code), system_error_message(code) + " (os error " + std::to_string(code) + ")"};
}

// Both read errno, so they must be called before anything else can change it.
IoError last_socket_error() { return system_io_error(errno); }
IoError last_file_error() { return system_io_error(errno); }

}  // namespace vorna
