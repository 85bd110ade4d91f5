#pragma once
// The system's process list with each process's session.

#include <vector>

#include "platform/peer_session.h"

namespace vorna {

// Every process of this machine with its session (WTSEnumerateProcessesW, which needs no right on
// the processes it lists); empty when the list cannot be had.
std::vector<ProcessSession> process_sessions();

}  // namespace vorna
