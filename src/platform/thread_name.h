#pragma once

#include <expected>
#include <functional>
#include <string>

namespace vorna {

// Names the calling thread on the OS side (pthread_setname_np, SetThreadDescription), so
// debuggers and process views show it. Silently does nothing where the system offers no way.
void set_current_thread_name(const std::string& name);

// Starts a detached thread with the default stack, named `name` on the OS side. The system's
// error text when it cannot be started.
std::expected<void, std::string> start_named_thread(std::string name, std::function<void()> body);

}  // namespace vorna
