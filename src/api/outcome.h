#pragma once
// Request outcomes: the daemon's JSON value or one sentence for the user.

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "api/http.h"
#include "api/json.h"
#include "api/json_text.h"
#include "platform/io_error.h"

namespace vorna {

// The daemon's answer, or a ready-to-show sentence.
using ApiResult = std::expected<Json, std::string>;

// GET: 200 gives the body as JSON; anything else a sentence.
ApiResult api_get(std::string_view path, std::chrono::milliseconds read_timeout);

// The daemon's answer as JSON text of its value. `held`: the body was byte for byte the text the
// caller held, and that text is the answer (`text` stays empty).
struct ApiText {
    std::string text;
    bool held = false;
};

// The daemon's answer as JSON text, or a ready-to-show sentence.
using ApiTextResult = std::expected<ApiText, std::string>;

// api_get with the value as JSON text (json_value_text): the same request, statuses and sentences.
// `held`: the text of an earlier answer of this GET that the caller holds; a body equal to it
// byte for byte comes back as `held` without being stored or checked again (the held text is
// already its own value text).
ApiTextResult api_get_text(std::string_view path, std::chrono::milliseconds read_timeout,
                           std::optional<std::string_view> held = std::nullopt);

// POST with `body` written as compact JSON: 2xx gives the body as JSON (null when not JSON).
ApiResult api_post(std::string_view path, const Json& body, std::chrono::milliseconds read_timeout);

// The body as exactly one JSON value, or "VORNA-1 answered HTTP {status} with a body that is not
// JSON".
ApiResult parse_json_body(const DaemonResponse& response);

// 403 with an object whose `error` string contains "token".
bool is_token_refusal(std::uint16_t status, const Json& value);

// The sentence for a failed exchange.
std::string connect_error_text(const IoError& error);

inline constexpr std::string_view pairing_refused_sentence =
    "VORNA-1 refused this app's pairing (revoked, or from another install). Pair again: "
    "`vorna desktop pair --name desktop`, then replace client.token.";

}  // namespace vorna
