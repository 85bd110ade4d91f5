#pragma once

// One running instance per user: a named mutex and a hidden message window through which a later
// launch hands over its working directory and arguments (WM_COPYDATA) and then ends.

#include "platform/single_instance_payload.h"

#include <windows.h>

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vorna {

using SecondLaunchHandler = std::function<void(SecondLaunch)>;

// Held by the running instance; releases its mutex and window when destroyed, on the thread that
// claimed it. That thread must dispatch window messages for handovers to arrive.
class SingleInstanceGuard {
public:
    SingleInstanceGuard(HANDLE mutex, std::wstring window_class, std::unique_ptr<SecondLaunchHandler> handler);
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;
    ~SingleInstanceGuard();

    void set_window(HWND window) { window_ = window; }
    HWND window() const { return window_; }
    SecondLaunchHandler* handler() const { return handler_.get(); }

private:
    HANDLE mutex_;
    HWND window_ = nullptr;
    std::wstring window_class_;
    std::unique_ptr<SecondLaunchHandler> handler_;
};

struct SingleInstanceClaim {
    bool handed_over = false;                    // a running instance took this launch: exit 0
    std::unique_ptr<SingleInstanceGuard> guard;  // otherwise: this launch is an instance
};

// Names derived from the program identifier.
std::wstring single_instance_mutex_name(std::string_view identifier);
std::wstring single_instance_window_class(std::string_view identifier);
std::wstring single_instance_window_title(std::string_view identifier);

// When another instance runs and its window is found, hands `this_launch` over to it and
// reports handed_over. Otherwise creates the hidden window on the calling thread, whose
// procedure calls `on_second_launch` for every later launch. Fails with a text when the system
// refuses the mutex or the window.
std::expected<SingleInstanceClaim, std::string> claim_single_instance(std::string_view identifier,
                                                                      const SecondLaunch& this_launch,
                                                                      SecondLaunchHandler on_second_launch);

// This process's working directory and arguments as the platform splits its command line.
SecondLaunch current_launch();

}  // namespace vorna
