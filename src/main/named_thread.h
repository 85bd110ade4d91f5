#pragma once

#include <expected>
#include <functional>
#include <string>

namespace vorna {

// Starts a detached thread with the default stack, named `name` on the OS side. The system's
// error text when it cannot be started.
std::expected<void, std::string> start_named_thread(std::string name, std::function<void()> body);

}  // namespace vorna
