/*
 * Opens the daemon's event stream. It loads the token, connects on the loopback port and checks
 * the listening peer before the head carrying the token is written. It then reads the status line
 * and skips the headers, so the returned reader starts at the body. Each step's failure comes back
 * as an IoError, and the socket is dropped with it. read_stream_line is the one line reader,
 * bounding length and checking UTF-8 for the header pass and for callers reading the body.
 */
#include "api/stream.h"

#include <memory>
#include <utility>

#include "api/http.h"
#include "api/port.h"
#include "api/token.h"
#include "platform/peer_trust.h"
#include "platform/socket.h"
#include "text/utf8.h"
#include "text/white_space.h"

namespace vorna {

std::string build_stream_request_head(std::string_view path, std::uint16_t port, std::string_view token) {
    std::string head;
    // The fixed lines add up to at most 148 bytes with a five-digit port, so this reserve covers
    // the whole head in one allocation.
    head.reserve(160 + path.size() + token.size());
    head.append("GET ").append(path).append(" HTTP/1.1\r\n");
    head.append("Host: 127.0.0.1:").append(std::to_string(port)).append("\r\n");
    head.append("User-Agent: vorna-desktop\r\n");
    head.append("Accept: text/event-stream, application/json\r\n");
    head.append("X-VORNA-Token: ").append(token).append("\r\n");
    head.append("Connection: close\r\n");
    head.append("\r\n");
    return head;
}

std::expected<EventStream, IoError> open_event_stream(std::string_view path) {
    auto token = load_client_token();
    // A token failure is reported as permission_denied carrying the loader's sentence, before any
    // socket is opened.
    if (!token) return std::unexpected(IoError{IoErrorKind::permission_denied, token.error()});
    auto port = daemon_port();

    auto socket = connect_loopback(port);
    if (!socket) return std::unexpected(socket.error());
    // The peer is checked before the head is written, so the token is not sent to a listener that
    // fails the check.
    if (auto trusted = check_token_peer(*socket); !trusted) return std::unexpected(trusted.error());
    if (auto set = socket->set_read_timeout(stream_read_timeout); !set) return std::unexpected(set.error());
    if (auto set = socket->set_write_timeout(stream_send_timeout); !set) return std::unexpected(set.error());
    if (auto written = socket->write_all(build_stream_request_head(path, port, *token)); !written) {
        return std::unexpected(written.error());
    }

    // the reader owns the connection from here; an error below closes it with the reader
    BufferedReader reader(std::make_unique<Socket>(std::move(*socket)));
    // The status is returned whatever its value; judging a reply that is not 200 is left to the
    // caller.
    auto status = read_stream_status(reader);
    if (!status) return std::unexpected(status.error());
    return EventStream{*status, std::move(reader)};
}

std::expected<std::uint16_t, IoError> read_stream_status(BufferedReader& reader) {
    std::string line;
    auto read = read_stream_line(reader, line);
    if (!read) return std::unexpected(read.error());
    auto status = parse_status_code(line);
    if (!status) return std::unexpected(invalid_data_error("bad status line"));

    for (;;) {
        line.clear();
        auto header = read_stream_line(reader, line);
        if (!header) return std::unexpected(header.error());
        // An empty line or the end of the stream (a read of 0) ends the header pass, with the
        // reader left just past it.
        if (*header == 0 || is_all_white_space(line)) return *status;
    }
}

std::expected<std::size_t, IoError> read_stream_line(BufferedReader& reader, std::string& line) {
    auto start = line.size();
    auto read = reader.read_line(line, max_stream_line_bytes);
    if (!read) return std::unexpected(read.error());
    // Only the newly appended bytes are checked, so text already in `line` is not scanned again.
    if (!is_valid_utf8(std::string_view(line).substr(start))) {
        return std::unexpected(invalid_data_error("stream did not contain valid UTF-8"));
    }
    // A read that filled the limit without ending in LF means the line was longer than 262144
    // bytes; a line of exactly that length ending in LF passes.
    if (*read == max_stream_line_bytes && line.back() != '\n')
        return std::unexpected(invalid_data_error("line too long"));
    return *read;
}

}  // namespace vorna
