#pragma once

#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/framework_error.h"
#include "framework/managed_state.h"

namespace vorna {

// The application as the program's own logic sees it: plain C++, no toolkit type. The Qt shell
// implements it (framework/qt), the unit tests use the in-memory fake (framework/testing). One
// object lives for the program's whole life; background threads keep a reference to it.
//
// Every member may be called from any thread. Failures come back as values; no exception leaves
// an implementation.
class AppHandle {
public:
    virtual ~AppHandle() = default;

    // Sends the event `event` with `payload` to the window labelled `label` (for the program:
    // "main"). The payload crosses to the page as JSON text, so member order and numbers arrive
    // as they are. Queued to the main thread; does not wait for the page. Fails when no window has
    // that label. (Not called `emit`: Qt defines that word as a macro.)
    virtual FrameworkStatus emit_event(std::string_view label, std::string_view event,
                                       const nlohmann::json& payload) = 0;

    // Hands a desktop notification with `title` and `body` (UTF-8) to the native-notification
    // facility and returns at once, without waiting for it to be shown; nothing else is set on it.
    virtual FrameworkStatus show_notification(std::string_view title, std::string_view body) = 0;

    // The values kept for the application's life, by type (the setup step stores TrayHandles).
    virtual ManagedState& managed_state() = 0;

    // Shorthands over managed_state().
    template <class T>
    bool manage(T value) {
        return managed_state().manage(std::move(value));
    }
    template <class T>
    std::shared_ptr<const T> try_state() {
        return managed_state().try_get<T>();
    }
};

}  // namespace vorna
