#pragma once
// One client connection to the daemon's API port: read the request, check the token, answer.
#include "daemon_context.h"
#include "http_reply.h"
#include "http_request.h"
#include "socket_io.h"

namespace vorna::demo {

void serve_api_connection(Socket socket, DaemonContext& context);

// The answer to an authorised request other than the event stream.
HttpReply route_api_request(const HttpRequest& request, World& world);

// The refusal for a request whose token does not pass, or nothing when it passes.
std::optional<HttpReply> token_refusal(const HttpRequest& request, const DaemonContext& context);

}  // namespace vorna::demo
