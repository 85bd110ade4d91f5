#pragma once
// Building and writing the daemon's replies.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace vorna::demo {

struct HttpReply {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    // A body shared with where it is kept (the cached state), written out without a copy; when set
    // it stands in place of `body`.
    std::shared_ptr<const std::string> shared_body;

    std::string_view text() const { return shared_body ? std::string_view(*shared_body) : std::string_view(body); }
};

// JSON text of a value; strings that are not valid UTF-8 are repaired rather than thrown on.
std::string json_text(const nlohmann::json& value);

HttpReply json_reply(int status, const nlohmann::json& value);
// A refusal the client shows to the user: {"message": ...}.
HttpReply message_reply(int status, std::string_view message);
// A refusal that names its cause in `error` (the form of token refusals).
HttpReply error_reply(int status, std::string_view error);

std::string_view reason_phrase(int status);

// Status line, Content-Type, the framing lines (each ending in CR LF) and Connection: close.
std::string reply_head(int status, std::string_view content_type, std::string_view framing);

// The head of a reply whose body is announced by Content-Length.
std::string reply_head(const HttpReply& reply);

}  // namespace vorna::demo
