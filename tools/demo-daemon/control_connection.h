#pragma once
// The control port, for tests only: switch faults and run evolution steps while the daemon serves.
//   POST /fault?name=NAME&on=1|0[&seconds=S]   NAME as the fault flags without "--"; seconds for "slow"
//   POST /event?name=STEP                      STEP: critical, blind, recover, score-drop, score-rise, clear, next
//   GET  /faults                               which faults are on
//   GET  /traffic                              streams open now and opened so far, requests served
//   POST /drop-streams                         ends every open event stream
//   POST /pulse?ms=MS                          pulses every MS milliseconds from now on (1 to 600000)
#include "daemon_context.h"
#include "http_reply.h"
#include "http_request.h"
#include "socket_io.h"

namespace vorna::demo {

void serve_control_connection(Socket socket, DaemonContext& context);

HttpReply route_control_request(const HttpRequest& request, DaemonContext& context);

// Switches one fault, including the listener side of "refuse".
void switch_fault(DaemonContext& context, Fault fault, bool on);

}  // namespace vorna::demo
