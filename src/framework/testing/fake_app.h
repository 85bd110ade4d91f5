#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/app.h"
#include "framework/tray.h"

namespace vorna::fake {

// One call that reached the fake, in the order of arrival across the app and all its handles.
struct FakeCall {
    enum class Kind { emit_event, show_notification, set_tooltip, set_icon, set_text };

    Kind kind = Kind::emit_event;
    std::string label;               // emit_event: the window label
    std::string name;                // emit_event: the event name
    nlohmann::json payload;          // emit_event: the payload
    std::string text;                // show_notification: the title; set_tooltip / set_text: the text
    std::string body;                // show_notification: the body
    std::vector<std::uint8_t> rgba;  // set_icon: the pixels
    std::uint32_t width = 0;         // set_icon
    std::uint32_t height = 0;        // set_icon
};

// Which calls the fake refuses, to exercise the callers' failure paths.
struct FakeFailures {
    bool emit_event = false;
    bool show_notification = false;
    bool set_tooltip = false;
    bool set_icon = false;
    bool set_text = false;
};

// The shared record of a FakeApp and the handles it makes; thread-safe.
class FakeLog {
public:
    void record(FakeCall call);
    std::vector<FakeCall> calls() const;
    void clear();

    FakeFailures failures() const;
    void set_failures(FakeFailures failures);

    // Called with each call as it arrives, on the caller's thread, before it is recorded.
    void set_on_call(std::function<void(const FakeCall&)> hook);

private:
    mutable std::mutex mutex_;
    std::function<void(const FakeCall&)> on_call_;
    std::vector<FakeCall> calls_;
    FakeFailures failures_;
};

class FakeTrayIcon final : public TrayIcon {
public:
    explicit FakeTrayIcon(std::shared_ptr<FakeLog> log) : log_(std::move(log)) {}
    FrameworkStatus set_tooltip(std::string_view text) override;
    FrameworkStatus set_icon(const RgbaPicture& picture) override;

private:
    std::shared_ptr<FakeLog> log_;
};

class FakeMenuItem final : public MenuItem {
public:
    explicit FakeMenuItem(std::shared_ptr<FakeLog> log) : log_(std::move(log)) {}
    FrameworkStatus set_text(std::string_view text) override;

private:
    std::shared_ptr<FakeLog> log_;
};

// In-memory application: records every call (a refused call is recorded too) and carries out
// nothing. Windows exist by label: emit_event to a label that is not in `windows` fails.
class FakeApp final : public AppHandle {
public:
    FakeApp();

    FrameworkStatus emit_event(std::string_view label, std::string_view event, const nlohmann::json& payload) override;
    FrameworkStatus show_notification(std::string_view title, std::string_view body) override;
    ManagedState& managed_state() override { return state_; }

    // Stores TrayHandles made of a FakeTrayIcon and a FakeMenuItem that record into this app's log.
    void store_tray_handles();

    std::vector<FakeCall> calls() const { return log_->calls(); }
    std::vector<FakeCall> calls_of(FakeCall::Kind kind) const;
    void clear_calls() { log_->clear(); }
    void fail(FakeFailures failures) { log_->set_failures(failures); }
    void on_call(std::function<void(const FakeCall&)> hook) { log_->set_on_call(std::move(hook)); }
    const std::shared_ptr<FakeLog>& log() const { return log_; }

    std::vector<std::string> windows{"main"};

private:
    std::shared_ptr<FakeLog> log_;
    ManagedState state_;
};

}  // namespace vorna::fake
