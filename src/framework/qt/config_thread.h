#pragma once

#include <functional>

namespace vorna::qt {

// Runs `work` on a thread of its own with an 8 MiB stack and waits for it to end. A thread that
// cannot be created is a fatal error.
void run_on_config_thread(std::function<void()> work);

}  // namespace vorna::qt
