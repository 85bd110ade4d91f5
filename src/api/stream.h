#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "platform/buffered_reader.h"
#include "platform/io_error.h"

namespace vorna {

// Longest line of an event stream, its LF included.
inline constexpr std::size_t max_stream_line_bytes = 262144;
// A stream on which the daemon sends nothing for this long ends with a time-out.
inline constexpr std::chrono::milliseconds stream_read_timeout{45000};
inline constexpr std::chrono::milliseconds stream_send_timeout{3000};

// An opened reply: its status code and the connection positioned at the first body byte (or at
// the end of the stream when it ended within the header section). Destroying it closes the
// connection.
struct EventStream {
    std::uint16_t status = 0;
    BufferedReader reader;
};

// The stream request head (`StreamRequest`): request line, Host, User-Agent, Accept naming both
// media types, the token line, then Connection: close and the empty line.
std::string build_stream_request_head(std::string_view path, std::uint16_t port, std::string_view token);

// Sends GET `path` with the stream head on a fresh loopback connection to the daemon port, once
// check_token_peer allows the listener to receive the token (else nothing is sent), reads
// the status line and passes over the header section. Any status is given back. No usable token
// gives kind permission_denied with the token loader's sentence, and no connection is made.
std::expected<EventStream, IoError> open_event_stream(std::string_view path);

// Reads the status line and passes over the header lines (up to an empty or all-white-space line,
// or the end of the stream) without examining them.
std::expected<std::uint16_t, IoError> read_stream_status(BufferedReader& reader);

// Appends one line (up to and including LF, at most max_stream_line_bytes) to `line`, which the
// caller empties first; gives its length, 0 at the end of the stream. Errors (invalid data):
// "stream did not contain valid UTF-8", "line too long".
std::expected<std::size_t, IoError> read_stream_line(BufferedReader& reader, std::string& line);

}  // namespace vorna
