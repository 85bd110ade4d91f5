#pragma once
// I/O failures that keep their kind, with the text shown to the user.

#include <string>

namespace vorna {

enum class IoErrorKind {
    connection_refused,
    timed_out,
    would_block,  // an expired receive time-out on some systems
    connection_reset,
    connection_aborted,
    unexpected_eof,
    invalid_data,
    invalid_input,  // e.g. a path that holds a NUL
    permission_denied,
    not_found,
    write_zero,  // a send that wrote nothing
    other,
};

struct IoError {
    IoErrorKind kind = IoErrorKind::other;
    // The display text: for a system error, the system's message and " (os error N)".
    std::string text;
};

// The error for a system error code (errno on POSIX, a Winsock or Win32 code on Windows).
IoError system_io_error(int code);

// The system's message for an error code, without the code.
std::string system_error_message(int code);

// The last system error of this thread (errno, or WSAGetLastError/GetLastError).
IoError last_socket_error();
IoError last_file_error();

}  // namespace vorna
