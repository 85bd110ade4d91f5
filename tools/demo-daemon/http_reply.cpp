/*
 * Builds JSON replies and the text of HTTP reply heads. Every head declares Connection: close, so
 * each connection carries one reply.
 */
#include "http_reply.h"

namespace vorna::demo {

std::string json_text(const nlohmann::json& value) {
    // Gives compact output, and invalid UTF-8 in strings becomes the replacement character instead
    // of throwing.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

HttpReply json_reply(int status, const nlohmann::json& value) {
    return HttpReply{status, "application/json", json_text(value)};
}

HttpReply message_reply(int status, std::string_view message) {
    return json_reply(status, nlohmann::json{{"message", std::string(message)}});
}

HttpReply error_reply(int status, std::string_view error) {
    return json_reply(status, nlohmann::json{{"error", std::string(error)}});
}

std::string_view reason_phrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 202:
            return "Accepted";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 409:
            return "Conflict";
        case 413:
            return "Content Too Large";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            // Any other status still gets a well-formed status line, e.g. "HTTP/1.1 418 Unknown".
            return "Unknown";
    }
}

std::string reply_head(int status, std::string_view content_type, std::string_view framing) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason_phrase(status)) + "\r\n";
    head += "Content-Type: " + std::string(content_type) + "\r\n";
    // The framing lines sit between Content-Type and Cache-Control and must carry their own CR LF
    // endings.
    head += framing;
    head += "Cache-Control: no-store\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}

std::string reply_head(const HttpReply& reply) {
    // The length is taken from text(), so a shared body is counted rather than the empty body
    // field.
    return reply_head(reply.status, reply.content_type,
                      "Content-Length: " + std::to_string(reply.text().size()) + "\r\n");
}

}  // namespace vorna::demo
