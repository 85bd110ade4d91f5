/*
 * Starts a detached thread that names itself before running its body, and reports a failed start
 * as text.
 */
#include "platform/thread_name.h"

#include <system_error>
#include <thread>

namespace vorna {

std::expected<void, std::string> start_named_thread(std::string name, std::function<void()> body) {
    try {
        // The name and body move into the thread's closure, so the thread owns them after this
        // call returns.
        std::thread thread([name = std::move(name), body = std::move(body)] {
            set_current_thread_name(name);
            body();
        });
        thread.detach();
    } catch (const std::system_error& error) {
        return std::unexpected(std::string(error.what()));
    }
    return {};
}

}  // namespace vorna
