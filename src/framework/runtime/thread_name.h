#pragma once

#include <string>

namespace vorna::runtime {

// Names the calling thread on the OS side, so debuggers and process views show it.
// Silently does nothing where the system offers no way to do so.
void set_current_thread_name(const std::string& name);

}  // namespace vorna::runtime
