#pragma once
// The pulse stream: a `pulse` event at once, on every change and at least every 10 seconds,
// and a comment line every 15 seconds, until the client goes or its token stops passing.
#include <string>
#include <string_view>

#include "daemon_context.h"
#include "socket_io.h"

namespace vorna::demo {

// token: the one the request presented; the stream ends once it no longer passes.
void serve_event_stream(Socket& socket, DaemonContext& context, const std::string& token);

// One `pulse` event as it stands on the wire.
std::string pulse_event(std::string_view pulse_json);

}  // namespace vorna::demo
