#pragma once

#include <functional>

namespace vorna::qt {

// True on the thread that runs the Qt event loop.
bool on_main_thread();

// Runs `work` on the main thread and returns once it has run. On the main thread itself the work
// runs at once. False when there is no application to run it.
bool run_on_main_thread_and_wait(std::function<void()> work);

// Queues `work` for the main thread and returns at once.
bool post_to_main_thread(std::function<void()> work);

}  // namespace vorna::qt
