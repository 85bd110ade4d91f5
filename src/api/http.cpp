/*
 * Performs one HTTP/1.1 exchange with the daemon over loopback and reads its reply within fixed
 * limits. send_request connects, checks the peer, sets the time-outs, writes the head from
 * build_request_head and then the body, and hands the socket to a BufferedReader for
 * read_daemon_response. The reader takes the status line, then headers up to the empty line, then
 * the body, either by Content-Length or to the end of the stream. With a held text and status 200,
 * a body of equal length is compared as it arrives and reported as body_held instead of being
 * stored.
 */
#include "api/http.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "api/port.h"
#include "platform/heap_policy.h"
#include "platform/peer_trust.h"
#include "platform/socket.h"
#include "text/ascii.h"
#include "text/utf8.h"
#include "text/white_space.h"

namespace vorna {
namespace {

// Removes any run of trailing CR and LF, so CRLF and bare LF line ends give the same text.
void strip_line_end(std::string& line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
}

std::expected<std::vector<HttpHeader>, IoError> read_headers(BufferedReader& reader) {
    std::vector<HttpHeader> headers;
    std::string line;
    for (;;) {
        line.clear();
        auto n = read_header_line(reader, line);
        if (!n) return std::unexpected(n.error());
        // A stream that ends before the empty line is an error, not an empty header list.
        if (*n == 0) return std::unexpected(invalid_data_error("headers ended early"));
        strip_line_end(line);
        // The empty line closes the head, and the reader is left at the first body byte.
        if (line.empty()) return headers;
        // Once 64 headers are stored, any further non-empty line fails, even one without a colon.
        if (headers.size() >= max_header_count) return std::unexpected(invalid_data_error("too many headers"));
        const auto colon = line.find(':');
        // A line without a colon is skipped and is not counted toward the limit.
        if (colon == std::string::npos) continue;
        const std::string_view text(line);
        // The name and the value are trimmed of white space but keep their case, so lookups
        // compare names ignoring case.
        headers.push_back(HttpHeader{std::string(strip_white_space(text.substr(0, colon))),
                                     std::string(strip_white_space(text.substr(colon + 1)))});
    }
}

// A body buffer of `length` bytes, sized for large blocks.
std::string body_buffer(std::size_t length) {
    std::string body;
    // The reserve comes before the large-page hint so the hint covers the final allocation; only
    // then is the length set.
    body.reserve(large_block_capacity(length));
    prefer_large_pages(body.data(), body.capacity());
    body.resize(length);
    return body;
}

// The bytes of a body of known length, matched against `held` (of the same length) piece by
// piece in a small buffer. Nothing when all matched; else the whole body, the matched part taken
// from `held`. So an unchanged state, what most refreshes read, is neither stored nor sent again.
std::expected<std::optional<std::string>, IoError> read_against_held(BufferedReader& reader, std::string_view held) {
    constexpr std::size_t piece_bytes = 32 * 1024;  // on the stack: its pages stay faulted in
    char piece[piece_bytes];
    std::size_t matched = 0;
    // Compares at most 32768 bytes at a time; a held text of 70000 bytes is compared in pieces of
    // 32768, 32768 and 4464.
    while (matched < held.size()) {
        const std::size_t n = std::min(piece_bytes, held.size() - matched);
        if (auto r = reader.read_exact(piece, n); !r) return std::unexpected(r.error());
        // On the first mismatch the body is rebuilt: the matched prefix comes from held, which the
        // comparison proved equal, then the differing piece, and the rest is read straight into
        // the buffer.
        if (std::memcmp(piece, held.data() + matched, n) != 0) {
            std::string body = body_buffer(held.size());
            std::memcpy(body.data(), held.data(), matched);
            std::memcpy(body.data() + matched, piece, n);
            const std::size_t have = matched + n;
            if (auto r = reader.read_exact(body.data() + have, body.size() - have); !r)
                return std::unexpected(r.error());
            return body;
        }
        matched += n;
    }
    // Every byte matched, so no body is kept; read_daemon_response turns this into body_held.
    return std::nullopt;
}

std::expected<std::optional<std::string>, IoError> read_body(BufferedReader& reader,
                                                             const std::vector<HttpHeader>& headers,
                                                             std::optional<std::string_view> held) {
    // A transfer-encoding that mentions chunked, in any ASCII case, is refused before any body
    // byte is read.
    if (auto coding = response_header(headers, "transfer-encoding")) {
        if (ascii_lowered(*coding).find("chunked") != std::string::npos) {
            return std::unexpected(invalid_data_error("chunked bodies are not expected from the daemon"));
        }
    }
    std::string body;
    if (auto length_text = response_header(headers, "content-length")) {
        const auto length = parse_unsigned_decimal(*length_text);
        if (!length) return std::unexpected(invalid_data_error("bad content-length"));
        // The limit is checked on the declared length before any buffer is made.
        if (*length > max_body_bytes) return std::unexpected(invalid_data_error("body too large"));
        // Only a non-empty held text of exactly the declared length is compared, since any other
        // length cannot match.
        if (held && !held->empty() && held->size() == *length) return read_against_held(reader, *held);
        body = body_buffer(static_cast<std::size_t>(*length));
        if (auto r = reader.read_exact(body.data(), body.size()); !r) return std::unexpected(r.error());
        return body;
    }
    // With no length the body runs to the end of the stream; allowing one byte beyond the limit is
    // what tells an oversized body apart from one of exactly max_body_bytes.
    auto n = reader.read_to_end(body, max_body_bytes + 1);
    if (!n) return std::unexpected(n.error());
    if (body.size() > max_body_bytes) return std::unexpected(invalid_data_error("body too large"));
    return body;
}

}  // namespace

IoError invalid_data_error(std::string message) { return IoError{IoErrorKind::invalid_data, std::move(message)}; }

std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text) {
    // One leading '+' is allowed; "+" alone is rejected as empty.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Overflow is tested before multiplying: value 1844674407370955161 with digit 6 fails,
        // because (2^64-1-6)/10 is 1844674407370955160, while digit 5 passes and reaches exactly
        // 2^64-1.
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<std::uint16_t> parse_status_code(std::string_view status_line) {
    // "HTTP/1.1 200 OK" splits into three pieces and the second gives 200; a line with only one
    // piece fails.
    const auto pieces = split_white_space(status_line);
    if (pieces.size() < 2) return std::nullopt;
    const auto code = parse_unsigned_decimal(pieces[1]);
    // Rejecting values above 65535 keeps the narrowing cast exact.
    if (!code || *code > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(*code);
}

std::optional<std::string_view> response_header(const std::vector<HttpHeader>& headers, std::string_view name) {
    for (const auto& header : headers) {
        // The first match wins, so a repeated header keeps its first value.
        if (ascii_equal_ignoring_case(header.name, name)) return std::string_view(header.value);
    }
    return std::nullopt;
}

std::expected<std::size_t, IoError> read_header_line(BufferedReader& reader, std::string& line) {
    // Only the newly appended part is checked for valid UTF-8, because `line` may already hold
    // text.
    const std::size_t before = line.size();
    auto n = reader.read_line(line, max_header_line_bytes);
    if (!n) return std::unexpected(n.error());
    if (!is_valid_utf8(std::string_view(line).substr(before))) {
        return std::unexpected(invalid_data_error("stream did not contain valid UTF-8"));
    }
    // A line that filled the limit without ending in LF is too long; a line of exactly the limit
    // that ends in LF passes.
    if (*n == max_header_line_bytes && line.back() != '\n') {
        return std::unexpected(invalid_data_error("header line too long"));
    }
    return *n;
}

std::expected<DaemonResponse, IoError> read_daemon_response(BufferedReader& reader,
                                                            std::optional<std::string_view> held) {
    std::string line;
    auto n = read_header_line(reader, line);
    if (!n) return std::unexpected(n.error());
    const auto status = parse_status_code(line);
    if (!status) return std::unexpected(invalid_data_error("bad status line"));

    DaemonResponse response;
    response.status = *status;
    auto headers = read_headers(reader);
    if (!headers) return std::unexpected(headers.error());
    response.headers = std::move(*headers);
    // only a 200 body can stand for the held answer; any other is read for its sentence
    auto body = read_body(reader, response.headers, response.status == 200 ? held : std::nullopt);
    if (!body) return std::unexpected(body.error());
    if (*body) {
        response.body = std::move(**body);
    } else {
        // An empty optional from read_body means the whole body matched held.
        response.body_held = true;
    }
    return response;
}

std::string build_request_head(std::string_view method, std::string_view path, std::uint16_t port,
                               std::string_view token, std::optional<std::size_t> body_length) {
    std::string head;
    head.reserve(256 + path.size());
    head.append(method).append(" ").append(path).append(" HTTP/1.1\r\n");
    // The Host is always the loopback address with the daemon's port.
    head.append("Host: 127.0.0.1:").append(std::to_string(port)).append("\r\n");
    head.append("User-Agent: vorna-desktop\r\n");
    head.append("Accept: application/json\r\n");
    head.append("Connection: close\r\n");
    head.append("X-VORNA-Token: ").append(token).append("\r\n");
    // Content-Type and Content-Length go out whenever a body is given, even an empty one, which is
    // then declared as length 0.
    if (body_length) {
        head.append("Content-Type: application/json\r\n");
        head.append("Content-Length: ").append(std::to_string(*body_length)).append("\r\n");
    }
    head.append("\r\n");
    return head;
}

std::expected<DaemonResponse, IoError> send_request(std::string_view method, std::string_view path,
                                                    std::string_view token, std::optional<std::string_view> body,
                                                    std::chrono::milliseconds read_timeout,
                                                    std::optional<std::string_view> held) {
    const std::uint16_t port = daemon_port();
    auto connected = connect_loopback(port);
    if (!connected) return std::unexpected(connected.error());
    auto socket = std::make_unique<Socket>(std::move(*connected));
    // The peer check comes before any write, so the token in the head goes only to a listener that
    // passed it.
    if (auto r = check_token_peer(*socket); !r) return std::unexpected(r.error());
    // The read time-out is the caller's own, while sending uses the fixed request_send_timeout of
    // 3000 ms.
    if (auto r = socket->set_read_timeout(read_timeout); !r) return std::unexpected(r.error());
    if (auto r = socket->set_write_timeout(request_send_timeout); !r) return std::unexpected(r.error());

    const std::string head =
        build_request_head(method, path, port, token, body ? std::optional<std::size_t>(body->size()) : std::nullopt);
    if (auto r = socket->write_all(head); !r) return std::unexpected(r.error());
    // An empty body is not written, since its length 0 is already in the head.
    if (body && !body->empty()) {
        if (auto r = socket->write_all(*body); !r) return std::unexpected(r.error());
    }
    // The socket moves into the reader, so it lives only as long as the reader, which ends with
    // this call.
    BufferedReader reader(std::move(socket));
    return read_daemon_response(reader, held);
}

}  // namespace vorna
