/*
 * Turns daemon exchanges into either a JSON value or one sentence for the user. Both GET forms
 * share get_response, which loads the client token before anything is sent, and turn a status
 * other than 200 into get_refusal's sentence. POST writes its body compactly, accepts any 2xx and
 * reads a reply that is not JSON as null. On both paths, a 403 whose `error` string mentions the
 * token becomes the pairing sentence instead of the generic refusal.
 */
#include "api/outcome.h"

#include "api/token.h"

namespace vorna {
namespace {

std::string status_text(std::uint16_t status) { return std::to_string(status); }

// Null stands for a body that is not JSON, so the refusal checks below see a non-object and fall
// back to their generic texts.
Json body_or_null(const DaemonResponse& response) {
    auto value = parse_json(response.body);
    return value ? std::move(*value) : Json(nullptr);
}

// Prefers `message`, then `error`; a `message` member that is present but not a string does not
// fall back to `error` and gives "refused".
std::string refusal_text(const Json& value) {
    if (!value.is_object()) return "refused";
    auto member = value.find("message");
    if (member == value.end()) member = value.find("error");
    if (member == value.end() || !member->is_string()) return "refused";
    return member->get<std::string>();
}

}  // namespace

ApiResult parse_json_body(const DaemonResponse& response) {
    auto value = parse_json(response.body);
    if (!value) {
        return std::unexpected("VORNA-1 answered HTTP " + status_text(response.status) +
                               " with a body that is not JSON");
    }
    return std::move(*value);
}

// A substring test: an error such as "bad token" matches, while a 401, or a 403 whose text lacks
// the word, does not.
bool is_token_refusal(std::uint16_t status, const Json& value) {
    if (status != 403 || !value.is_object()) return false;
    const auto error = value.find("error");
    return error != value.end() && error->is_string() &&
           error->get_ref<const std::string&>().find("token") != std::string::npos;
}

// would_block is treated like timed_out; every other kind puts the IoError's own text after the
// prefix.
std::string connect_error_text(const IoError& error) {
    switch (error.kind) {
        case IoErrorKind::connection_refused:
            return "VORNA-1 is not running (nothing answers on the loopback port)";
        case IoErrorKind::timed_out:
        case IoErrorKind::would_block:
            return "VORNA-1 did not answer in time";
        default:
            return "could not reach VORNA-1: " + error.text;
    }
}

namespace {

// A GET's reply, or the sentence for a failed exchange.
std::expected<DaemonResponse, std::string> get_response(std::string_view path, std::chrono::milliseconds read_timeout,
                                                        std::optional<std::string_view> held = std::nullopt) {
    // The token is loaded again for every request, so a replaced token file takes effect on the
    // next call; its failure sentence passes through unchanged.
    auto token = load_client_token();
    if (!token) return std::unexpected(std::move(token.error()));
    auto response = send_request("GET", path, *token, std::nullopt, read_timeout, held);
    if (!response) return std::unexpected(connect_error_text(response.error()));
    return std::move(*response);
}

// The sentence for a GET answered with another status than 200.
std::string get_refusal(const DaemonResponse& response) {
    // Only a body that parses to an object can make this the pairing sentence; anything else gives
    // the bare status.
    if (is_token_refusal(response.status, body_or_null(response))) return std::string(pairing_refused_sentence);
    return "VORNA-1 answered HTTP " + status_text(response.status);
}

}  // namespace

ApiResult api_get(std::string_view path, std::chrono::milliseconds read_timeout) {
    auto response = get_response(path, read_timeout);
    if (!response) return std::unexpected(std::move(response.error()));
    // A 200 whose body is not JSON still fails, with parse_json_body's sentence.
    if (response->status == 200) return parse_json_body(*response);
    return std::unexpected(get_refusal(*response));
}

ApiTextResult api_get_text(std::string_view path, std::chrono::milliseconds read_timeout,
                           std::optional<std::string_view> held) {
    auto response = get_response(path, read_timeout, held);
    if (!response) return std::unexpected(std::move(response.error()));
    if (response->status != 200) return std::unexpected(get_refusal(*response));
    // the caller's text already is this body's value text
    if (response->body_held) return ApiText{std::string(), true};
    // A body that reads_as_written passes on unchanged; otherwise it is parsed and rewritten, so
    // the page gets text of the same value parse_json builds.
    auto text = json_value_text(std::move(response->body));
    if (!text) {
        return std::unexpected("VORNA-1 answered HTTP " + status_text(response->status) +
                               " with a body that is not JSON");
    }
    return ApiText{std::move(text->text)};
}

ApiResult api_post(std::string_view path, const Json& body, std::chrono::milliseconds read_timeout) {
    // Only a view of this text reaches send_request, so it is kept in a local that lives until the
    // call returns.
    const std::string text = write_compact_json(body);
    auto token = load_client_token();
    if (!token) return std::unexpected(std::move(token.error()));
    auto response = send_request("POST", path, *token, std::string_view(text), read_timeout);
    if (!response) return std::unexpected(connect_error_text(response.error()));
    Json value = body_or_null(*response);
    // Checked before the 2xx test so the pairing sentence wins; a 403 with other text falls
    // through to the refusal text below.
    if (is_token_refusal(response->status, value)) {
        return std::unexpected(std::string(pairing_refused_sentence));
    }
    // Any 2xx counts as success: for example, a 204 with an empty body yields a null value rather
    // than an error.
    if (response->status >= 200 && response->status <= 299) return value;
    // For example, a 409 with {"message":"busy"} gives "VORNA-1 refused: busy (HTTP 409)".
    return std::unexpected("VORNA-1 refused: " + refusal_text(value) + " (HTTP " + status_text(response->status) + ")");
}

}  // namespace vorna
