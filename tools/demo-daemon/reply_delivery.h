#pragma once
// Writing a reply to the client, bent by whichever fault switches are on.
#include <optional>
#include <string>

#include "faults.h"
#include "http_reply.h"
#include "socket_io.h"

namespace vorna::demo {

// The 500 reply that an error fault puts in place of every answer, if one is on.
std::optional<HttpReply> error_fault_reply(const FaultSet& faults);

// Waits the slow fault's seconds (if it is on); returns early when the peer goes away or the
// fault is switched off.
void wait_if_slow(int fd, const FaultSet& faults);

// Rewrites a head for the framing faults: a status line without a code, a header that is not UTF-8.
std::string bend_head(std::string head, const FaultSet& faults);

// Writes the reply and closes the connection.
void deliver_reply(Socket& socket, const HttpReply& reply, const FaultSet& faults);

}  // namespace vorna::demo
