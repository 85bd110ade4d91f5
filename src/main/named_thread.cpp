/*
 * Starts detached threads that give themselves an OS-side name before running their body, and
 * turns a failed thread start into the system's error text.
 */
#include "main/named_thread.h"

#include <system_error>
#include <thread>

#ifndef _WIN32
#include <pthread.h>
#endif

namespace vorna {
namespace {

void name_current_thread(const std::string& name) {
#ifndef _WIN32
    // Linux takes thread names of at most 15 bytes plus the terminator, so longer names are cut to
    // fit.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
#else
    (void)name;
#endif
}

}  // namespace

std::expected<void, std::string> start_named_thread(std::string name, std::function<void()> body) {
    try {
        std::thread thread([name = std::move(name), body = std::move(body)] {
            name_current_thread(name);
            body();
        });
        thread.detach();
    } catch (const std::system_error& error) {
        return std::unexpected(std::string(error.what()));
    }
    return {};
}

}  // namespace vorna
