#pragma once
// One HTTP/1.1 exchange with the daemon: the request head and the reply reader with its limits.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/buffered_reader.h"
#include "platform/io_error.h"

namespace vorna {

inline constexpr std::size_t max_header_line_bytes = 16384;
inline constexpr std::size_t max_header_count = 64;
inline constexpr std::size_t max_body_bytes = 8388608;
inline constexpr std::chrono::milliseconds request_send_timeout{3000};

struct HttpHeader {
    std::string name;
    std::string value;
};

struct DaemonResponse {
    std::uint16_t status = 0;
    std::vector<HttpHeader> headers;  // in the order received, trimmed, at most max_header_count
    std::string body;                 // bytes as received
    // The body was byte for byte the held text the reader was given; `body` stays empty then.
    bool body_held = false;
};

// The request head (`ApiRequest`): request line, Host, User-Agent, Accept, Connection, the token,
// and with a body Content-Type and Content-Length; then the empty line.
std::string build_request_head(std::string_view method, std::string_view path, std::uint16_t port,
                               std::string_view token, std::optional<std::size_t> body_length);

// Connects to the daemon port, checks that the listener may receive the token (check_token_peer;
// a refusal sends nothing), writes the head in one write and the body in a second, reads one
// reply, closes. `read_timeout` bounds each wait of one receive. `held`: as read_daemon_response.
std::expected<DaemonResponse, IoError> send_request(std::string_view method, std::string_view path,
                                                    std::string_view token, std::optional<std::string_view> body,
                                                    std::chrono::milliseconds read_timeout,
                                                    std::optional<std::string_view> held = std::nullopt);

// Reads one reply from a reader positioned at its status line. With `held` (a text the caller
// already has), a 200 body of known length is compared with it as it arrives: one equal byte for
// byte gives `body_held` and is never stored, so an unchanged answer costs no body buffer.
std::expected<DaemonResponse, IoError> read_daemon_response(BufferedReader& reader,
                                                            std::optional<std::string_view> held = std::nullopt);

// Appends one reply line (up to and including LF, at most max_header_line_bytes) and gives its
// length, 0 at the end of the stream. Errors: "stream did not contain valid UTF-8",
// "header line too long".
std::expected<std::size_t, IoError> read_header_line(BufferedReader& reader, std::string& line);

// The value of the first header whose name equals `name` ignoring ASCII case.
std::optional<std::string_view> response_header(const std::vector<HttpHeader>& headers, std::string_view name);

// An error of kind invalid_data with `message` as its text.
IoError invalid_data_error(std::string message);

// The status code of a status line: its second White_Space-separated piece, an optional '+' and
// ASCII digits, at most 65535. Shared with the event-stream reader.
std::optional<std::uint16_t> parse_status_code(std::string_view status_line);

// An unsigned decimal number: optional '+', then one or more ASCII digits, no overflow.
std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text);

}  // namespace vorna
