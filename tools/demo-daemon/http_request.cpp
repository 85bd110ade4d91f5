/*
 * Reads one HTTP/1.1 request from a socket under a single deadline. Bytes are received until a
 * blank line ends the head, the head is parsed into method, path, query and headers, and then
 * exactly Content-Length bytes of body are collected. Every failure comes back as a RequestError.
 * Status 0 means the peer went away or time ran out before a head, which callers treat as close
 * without reply. header_value and query_param read the parsed request afterwards.
 */
#include "http_request.h"

#include <cerrno>
#include <chrono>
#include <charconv>
#include <poll.h>
#include <sys/socket.h>

namespace vorna::demo {
namespace {

// Compares ASCII only; bytes outside A–Z are compared as they are.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool is_token_char(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_token(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!is_token_char(c)) return false;
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Position just past the blank line that ends the head, or npos.
std::size_t head_end(std::string_view data, std::size_t& head_length) {
    // Both LF LF and LF CR LF end the head. For "GET / HTTP/1.1\r\n\r\n" the first LF is at 15, so
    // head_length is 15 (the line's CR stays and is stripped later) and the body starts at 18. The
    // scan restarts from the front after each receive.
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] != '\n') continue;
        if (i + 1 < data.size() && data[i + 1] == '\n') {
            head_length = i;
            return i + 2;
        }
        if (i + 2 < data.size() && data[i + 1] == '\r' && data[i + 2] == '\n') {
            head_length = i;
            return i + 3;
        }
    }
    return std::string_view::npos;
}

// Receives more bytes into buf before the deadline; false on end, error or time-out.
bool receive_more(int fd, std::string& buf, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        // poll waits only for the time left, so the deadline bounds the whole read, not each
        // receive.
        int r = ::poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        // Does one recv of up to 16 KiB per call; callers loop until they have enough.
        char chunk[16384];
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        buf.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
}

std::optional<std::size_t> parse_length(std::string_view value) {
    // Accepts at most 12 characters, so any accepted length is below 10^12 and cannot overflow.
    // Signs, spaces and trailing text are refused.
    if (value.empty() || value.size() > 12) return std::nullopt;
    std::size_t n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return n;
}

}  // namespace

std::expected<HttpRequest, RequestError> parse_request_head(std::string_view head) {
    auto bad = [](std::string message) { return std::unexpected(RequestError{400, std::move(message)}); };
    HttpRequest request;
    std::size_t line_end = head.find('\n');
    std::string_view line = head.substr(0, line_end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::size_t sp1 = line.find(' ');
    std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    // The request line needs exactly two spaces: "GET /a?b=1 HTTP/1.1" splits into method GET,
    // target /a?b=1 and the version. A third space or a missing one is malformed.
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos)
        return bad("malformed request line");
    std::string_view method = line.substr(0, sp1);
    std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string_view version = line.substr(sp2 + 1);
    if (!is_token(method)) return bad("malformed request method");
    if (target.empty() || target.front() != '/') return bad("malformed request target");
    for (char c : target)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return bad("malformed request target");
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return bad("unsupported HTTP version");
    request.method = std::string(method);
    std::size_t q = target.find('?');
    request.path = std::string(target.substr(0, q));
    if (q != std::string_view::npos) request.query = std::string(target.substr(q + 1));

    std::string_view rest = line_end == std::string_view::npos ? std::string_view() : head.substr(line_end + 1);
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view header = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
        // Blank lines are skipped rather than ending the loop; the head handed in already stops
        // before the final blank line.
        if (header.empty()) continue;
        if (header.front() == ' ' || header.front() == '\t') return bad("folded header lines are not accepted");
        std::size_t colon = header.find(':');
        if (colon == std::string_view::npos) return bad("malformed header line");
        std::string_view name = header.substr(0, colon);
        if (!is_token(name)) return bad("malformed header name");
        // The limit is checked before adding, so the 101st header line draws 431.
        if (request.headers.size() >= 100) return std::unexpected(RequestError{431, "too many header lines"});
        request.headers.emplace_back(std::string(name), std::string(trim(header.substr(colon + 1))));
    }
    return request;
}

std::expected<HttpRequest, RequestError> read_request(int fd, int deadline_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
    std::string buf;
    std::size_t head_length = 0;
    std::size_t body_start = std::string::npos;
    while ((body_start = head_end(buf, head_length)) == std::string::npos) {
        // This is checked before each receive, so the buffer may pass the limit by up to one 16
        // KiB read before it is refused. The check after the loop catches a head that arrived
        // within the last read but is itself too long.
        if (buf.size() > max_request_head) return std::unexpected(RequestError{431, "request head too large"});
        // A closed peer or a passed deadline yields status 0, so nothing is answered.
        if (!receive_more(fd, buf, deadline)) return std::unexpected(RequestError{});
    }
    if (head_length > max_request_head) return std::unexpected(RequestError{431, "request head too large"});

    auto request = parse_request_head(std::string_view(buf).substr(0, head_length));
    if (!request) return request;

    // Any Transfer-Encoding header is refused, whatever its value, so the body length comes only
    // from Content-Length.
    if (header_value(*request, "transfer-encoding"))
        return std::unexpected(RequestError{400, "chunked or otherwise coded request bodies are not accepted"});
    std::size_t length = 0;
    bool seen_length = false;
    for (const auto& [name, value] : request->headers) {
        if (!equals_ignoring_case(name, "content-length")) continue;
        auto parsed = parse_length(value);
        // Repeated Content-Length headers pass only if they all agree. With none, the body is
        // empty.
        if (!parsed || (seen_length && *parsed != length))
            return std::unexpected(RequestError{400, "bad Content-Length"});
        length = *parsed;
        seen_length = true;
    }
    if (length > max_request_body) return std::unexpected(RequestError{413, "request body too large"});

    buf.erase(0, body_start);
    while (buf.size() < length) {
        if (!receive_more(fd, buf, deadline)) return std::unexpected(RequestError{400, "request body ended early"});
    }
    // Bytes past the declared length, such as a pipelined second request, are dropped.
    buf.resize(length);
    request->body = std::move(buf);
    return request;
}

std::optional<std::string> header_value(const HttpRequest& request, std::string_view name) {
    for (const auto& [n, v] : request.headers)
        if (equals_ignoring_case(n, name)) return v;
    return std::nullopt;
}

std::optional<std::string> query_param(std::string_view query, std::string_view name) {
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        std::size_t eq = pair.find('=');
        std::string_view key = pair.substr(0, eq);
        if (percent_decode(key) != name) continue;
        // The first pair with that key wins, and keys are decoded before comparing. A key with no
        // '=' gives an empty string, so "on" in "name=slow&on" reads as "", not as absent.
        return eq == std::string_view::npos ? std::string() : percent_decode(pair.substr(eq + 1));
    }
    return std::nullopt;
}

}  // namespace vorna::demo
