/*
 * Serves one request on an API connection. It reads the request under a deadline, reports it to
 * the optional traffic observer, refuses a bad token, and answers with an injected fault if one is
 * set. After that it either hands the socket to the event stream or routes the request to the
 * World and delivers the reply. The token check runs before the fault and stream steps, so neither
 * is reached without a passing token.
 */
#include "api_connection.h"

#include "event_stream.h"
#include "json_body.h"
#include "reply_delivery.h"
#include "token_store.h"

namespace vorna::demo {
namespace {

// Bounds the read of the whole request, on top of the socket timeouts set for each connection.
constexpr int request_deadline_ms = 20000;

HttpReply from_action(const ActionReply& action) { return json_reply(action.status, action.body); }

// Lists the GET paths so that a wrong method on them gets 405 instead of 404.
bool is_get_path(std::string_view path) {
    return path == "/api/state" || path == "/api/pulse" || path == "/api/stream";
}

// Any path under /api/fix/ counts, whatever follows the prefix, even nothing.
bool is_post_path(std::string_view path) {
    return path == "/api/run" || path == "/api/answer" || path == "/api/ask" || path == "/api/score-coach" ||
           path.starts_with("/api/fix/");
}

}  // namespace

// The revoked fault refuses every request, even one whose token check_token would accept. An
// absent header is checked as an empty string. Missing and refused tokens differ only in the
// message; both get 403.
std::optional<HttpReply> token_refusal(const HttpRequest& request, const DaemonContext& context) {
    if (context.faults.on(Fault::revoked)) return error_reply(403, "client token revoked; pair again");
    std::string presented = header_value(request, "x-vorna-token").value_or("");
    switch (check_token(context.state_dir, presented)) {
        case TokenCheck::accepted:
            return std::nullopt;
        case TokenCheck::missing:
            return error_reply(403, "no client token; pair this app first");
        case TokenCheck::refused:
            // A refused token, and any other result, falls through to the generic refusal below.
            break;
    }
    return error_reply(403, "client token not accepted; pair again");
}

// GET /api/stream is not answered here: it reaches the is_get_path test and gets 405. Callers must
// serve the stream before routing.
HttpReply route_api_request(const HttpRequest& request, World& world) {
    const std::string& path = request.path;
    bool get = request.method == "GET";
    bool post = request.method == "POST";
    if (get && path == "/api/state") return HttpReply{200, "application/json", {}, world.state_text()};
    if (get && path == "/api/pulse") return HttpReply{200, "application/json", world.pulse_text()};
    if (!post) {
        if (is_get_path(path) || is_post_path(path)) return message_reply(405, "method not allowed");
        return message_reply(404, "no such endpoint");
    }
    // A POST to a GET-only path gets 405, and a POST to an unknown path gets 404.
    if (!is_post_path(path))
        return message_reply(is_get_path(path) ? 405 : 404,
                             is_get_path(path) ? "method not allowed" : "no such endpoint");

    // Every POST needs a JSON object body, even /api/run and /api/score-coach, which never read
    // it.
    auto body = parse_json_object(request.body);
    if (!body) return message_reply(400, "the request body is not a JSON object");
    if (path == "/api/run") {
        // The collector name comes from the query string, not from the body.
        auto job = query_param(request.query, "job");
        if (!job || job->empty()) return message_reply(400, "name a collector with ?job=");
        return from_action(world.run_collector(*job));
    }
    if (path == "/api/answer") return from_action(world.answer_question(*body));
    if (path == "/api/ask") return from_action(world.ask(*body));
    if (path == "/api/score-coach") return from_action(world.score_coach());
    // The fix id is whatever follows the 9-character prefix. "/api/fix/abc" gives "abc", and
    // "/api/fix/" gives an empty id that is passed on as is.
    return from_action(world.decide_fix(std::string_view(path).substr(std::string_view("/api/fix/").size()), *body));
}

void serve_api_connection(Socket socket, DaemonContext& context) {
    set_timeouts(socket.fd(), 10000, 10000);
    auto request = read_request(socket.fd(), request_deadline_ms);
    // A read error with status 0 gets no reply at all. Any other status is sent back as a message
    // reply.
    if (!request) {
        if (request.error().status != 0)
            deliver_reply(socket, message_reply(request.error().status, request.error().message), context.faults);
        return;
    }
    // The traffic observer is optional. It learns the path and whether the Accept header asks for
    // an event stream.
    if (context.traffic) {
        context.traffic->request_read(
            request->path,
            header_value(*request, "accept").value_or("").find("text/event-stream") != std::string::npos);
    }
    if (auto refusal = token_refusal(*request, context)) {
        deliver_reply(socket, *refusal, context.faults);
        return;
    }
    if (auto fault = error_fault_reply(context.faults)) {
        deliver_reply(socket, *fault, context.faults);
        return;
    }
    // The stream is handled here because route_api_request would answer this path with 405. The
    // stream receives the presented token.
    if (request->method == "GET" && request->path == "/api/stream") {
        serve_event_stream(socket, context, header_value(*request, "x-vorna-token").value_or(""));
        return;
    }
    deliver_reply(socket, route_api_request(*request, context.world), context.faults);
}

}  // namespace vorna::demo
