/*
 * Turns Win32 and Winsock error codes into an IoError made of a kind and the system's message with
 * its number. The last_* helpers must run straight after the failing call, before anything else
 * replaces the thread's error.
 */
#include "platform/io_error.h"

#include <winsock2.h>
#include <windows.h>

#include "platform/win32/wide.h"

namespace vorna {
namespace {

// Win32 and Winsock codes share one switch because their values do not collide; any code not
// listed becomes `other`.
IoErrorKind kind_of(int code) {
    switch (code) {
        case WSAECONNREFUSED:
            return IoErrorKind::connection_refused;
        case WSAETIMEDOUT:
        case ERROR_TIMEOUT:
            return IoErrorKind::timed_out;
        case WSAEWOULDBLOCK:
        case WSAEINPROGRESS:
            return IoErrorKind::would_block;
        case WSAECONNRESET:
            return IoErrorKind::connection_reset;
        case WSAECONNABORTED:
            return IoErrorKind::connection_aborted;
        case ERROR_ACCESS_DENIED:
        case WSAEACCES:
            return IoErrorKind::permission_denied;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return IoErrorKind::not_found;
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_PARAMETER:
        case WSAEINVAL:
            return IoErrorKind::invalid_input;
        default:
            return IoErrorKind::other;
    }
}

}  // namespace

std::string system_error_message(int code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
    // pointer, so the buffer is released with LocalFree below.
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (length != 0 && buffer != nullptr) text.assign(buffer, length);
    if (buffer != nullptr) ::LocalFree(buffer);
    // System messages end in a line break, so a message such as "Access is denied.\r\n" keeps only
    // "Access is denied.".
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
        text.pop_back();
    }
    if (text.empty()) return "Unknown error";
    return wide_to_utf8(text).value_or("Unknown error");
}

IoError system_io_error(int code) {
    // For code 2, the kind is not_found and the text is the system message followed by " (os error
    // 2)".
    return IoError{kind_of(code), system_error_message(code) + " (os error " + std::to_string(code) + ")"};
}

IoError last_socket_error() { return system_io_error(::WSAGetLastError()); }
IoError last_file_error() { return system_io_error(static_cast<int>(::GetLastError())); }

}  // namespace vorna
