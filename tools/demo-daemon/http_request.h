#pragma once
// Reading one HTTP/1.1 request from a client connection, within fixed limits.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorna::demo {

struct HttpRequest {
    std::string method;
    std::string path;   // the target up to '?'
    std::string query;  // after '?', without it
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

// Why a request could not be read: the status to answer with (0: just close) and its message.
struct RequestError {
    int status = 0;
    std::string message;
};

inline constexpr std::size_t max_request_head = 32 * 1024;
inline constexpr std::size_t max_request_body = 1024 * 1024;

// Reads one request; the whole read must finish within deadline_ms.
std::expected<HttpRequest, RequestError> read_request(int fd, int deadline_ms);

// Parses a complete request head (request line and header lines, without the blank line).
std::expected<HttpRequest, RequestError> parse_request_head(std::string_view head);

// First header of that name, ignoring ASCII case.
std::optional<std::string> header_value(const HttpRequest& request, std::string_view name);

// The %-decoded value of a query parameter ('+' counts as a space).
std::optional<std::string> query_param(std::string_view query, std::string_view name);

}  // namespace vorna::demo
