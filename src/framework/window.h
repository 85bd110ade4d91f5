#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/framework_error.h"

namespace vorna {

// The scheme and host of a navigation target as the engine's URL parser gives them (WHATWG:
// lower-case scheme, lower-case host for http and https; empty host when there is none).
struct NavigationTarget {
    std::string scheme;
    std::string host;
};

using NavigationHandler = std::function<bool(const NavigationTarget&)>;

// A window of the application with its web view. Its members run on the main thread.
class Window {
public:
    virtual ~Window() = default;

    virtual const std::string& label() const = 0;
    virtual FrameworkStatus unminimize() = 0;
    virtual FrameworkStatus show() = 0;
    virtual FrameworkStatus set_focus() = 0;
    virtual FrameworkStatus hide() = 0;
};

enum class WindowEventKind { CloseRequested, Other };

// A window event. A handler of a close request may cancel it, so the window stays.
class WindowEvent {
public:
    explicit WindowEvent(WindowEventKind kind) : kind_(kind) {}
    WindowEventKind kind() const { return kind_; }
    void prevent_close() { close_prevented_ = true; }
    bool close_prevented() const { return close_prevented_; }

private:
    WindowEventKind kind_;
    bool close_prevented_ = false;
};

using WindowEventHandler = std::function<void(Window&, WindowEvent&)>;

// How a window with a web view is built.
struct WindowSettings {
    std::string label;
    std::string page;  // path inside the embedded content, e.g. "index.html"
    std::string title;
    double inner_width = 800;  // logical pixels
    double inner_height = 600;
    double min_inner_width = 0;
    double min_inner_height = 0;
    bool visible = true;
    NavigationHandler on_navigation;  // none: every navigation proceeds
};

}  // namespace vorna
