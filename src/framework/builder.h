#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/desktop_app.h"
#include "framework/invoke_answer.h"
#include "framework/window.h"

namespace vorna {

// A later launch handed over: its arguments and working directory.
using SecondInstanceHandler =
    std::function<void(DesktopApp&, std::vector<std::string> arguments, std::string working_directory)>;
// Takes a page's command call (true) or refuses it (false, leaving the answer unanswered).
using InvokeHandler = std::function<bool(std::string command, nlohmann::json payload, InvokeAnswer answer)>;
using SetupHandler = std::function<FrameworkStatus(DesktopApp&)>;

// What the program registers before the application is built; all defaults are off.
struct AppBuilder {
    bool single_instance = false;
    SecondInstanceHandler on_second_instance;
    bool notifications = false;
    InvokeHandler invoke_handler;
    SetupHandler setup;
    std::vector<WindowEventHandler> window_event_handlers;

    AppBuilder& with_single_instance(SecondInstanceHandler handler) {
        single_instance = true;
        on_second_instance = std::move(handler);
        return *this;
    }
    AppBuilder& with_notifications() {
        notifications = true;
        return *this;
    }
    AppBuilder& with_invoke_handler(InvokeHandler handler) {
        invoke_handler = std::move(handler);
        return *this;
    }
    AppBuilder& with_setup(SetupHandler handler) {
        setup = std::move(handler);
        return *this;
    }
    AppBuilder& with_window_event_handler(WindowEventHandler handler) {
        window_event_handlers.push_back(std::move(handler));
        return *this;
    }
};

}  // namespace vorna
