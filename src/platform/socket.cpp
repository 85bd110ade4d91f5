#include "platform/socket.h"

// The half of Socket that is the same on every system; posix/socket.cpp and win32/socket.cpp
// hold the calls into the system's socket library.

namespace vorna {

Socket::~Socket() { close(); }

Socket::Socket(Socket&& other) noexcept : handle_(other.handle_), read_timeout_(other.read_timeout_) {
    other.handle_ = invalid_native_socket;
}

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        read_timeout_ = other.read_timeout_;
        other.handle_ = invalid_native_socket;
    }
    return *this;
}

std::expected<void, IoError> Socket::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        auto n = write(bytes);
        if (!n) return std::unexpected(n.error());
        if (*n == 0) return std::unexpected(IoError{IoErrorKind::write_zero, "failed to write whole buffer"});
        bytes.remove_prefix(*n);
    }
    return {};
}

}  // namespace vorna
