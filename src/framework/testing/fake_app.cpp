/*
 * Implements the fake app and its tray handles. Each call builds a FakeCall and records it in the
 * shared FakeLog. Its result then comes first from validity checks and second from the log's
 * failure switches. The log guards its hook, calls and switches with one mutex.
 */
#include "framework/testing/fake_app.h"

#include <algorithm>

#include "framework/tray_handles.h"

namespace vorna::fake {

namespace {

FrameworkStatus outcome(bool refused, std::string_view what) {
    // A refused call names itself; for example, set_icon gives "set_icon refused by the fake".
    if (refused) return std::unexpected(FrameworkError{std::string(what) + " refused by the fake"});
    return {};
}

}  // namespace

void FakeLog::record(FakeCall call) {
    // The hook is copied under the lock and called outside it, so a hook may use the log (read
    // calls, change failures) without deadlocking; it runs before the call appears in calls().
    std::function<void(const FakeCall&)> hook;
    {
        std::lock_guard lock(mutex_);
        hook = on_call_;
    }
    if (hook) hook(call);
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

void FakeLog::set_on_call(std::function<void(const FakeCall&)> hook) {
    std::lock_guard lock(mutex_);
    on_call_ = std::move(hook);
}

std::vector<FakeCall> FakeLog::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void FakeLog::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

FakeFailures FakeLog::failures() const {
    std::lock_guard lock(mutex_);
    return failures_;
}

void FakeLog::set_failures(FakeFailures failures) {
    std::lock_guard lock(mutex_);
    failures_ = failures;
}

FrameworkStatus FakeTrayIcon::set_tooltip(std::string_view text) {
    FakeCall call;
    call.kind = FakeCall::Kind::set_tooltip;
    call.text = text;
    log_->record(std::move(call));
    return outcome(log_->failures().set_tooltip, "set_tooltip");
}

FrameworkStatus FakeTrayIcon::set_icon(const RgbaPicture& picture) {
    FakeCall call;
    call.kind = FakeCall::Kind::set_icon;
    call.rgba = picture.rgba;
    call.width = picture.width;
    call.height = picture.height;
    log_->record(std::move(call));
    // The size check comes before the failure switch, and the call is already recorded when it
    // fails; a 2 by 3 picture needs 24 bytes. Widening width to size_t first keeps the product
    // from wrapping in 32 bits.
    if (picture.rgba.size() != std::size_t{picture.width} * picture.height * 4) {
        return std::unexpected(FrameworkError{"picture size does not match its dimensions"});
    }
    return outcome(log_->failures().set_icon, "set_icon");
}

FrameworkStatus FakeMenuItem::set_text(std::string_view text) {
    FakeCall call;
    call.kind = FakeCall::Kind::set_text;
    call.text = text;
    log_->record(std::move(call));
    return outcome(log_->failures().set_text, "set_text");
}

FakeApp::FakeApp() : log_(std::make_shared<FakeLog>()) {}

FrameworkStatus FakeApp::emit_event(std::string_view label, std::string_view event, const nlohmann::json& payload) {
    FakeCall call;
    call.kind = FakeCall::Kind::emit_event;
    call.label = label;
    call.name = event;
    call.payload = payload;
    log_->record(std::move(call));
    // An unknown label fails even when emit_event is not switched to fail.
    if (std::find(windows.begin(), windows.end(), label) == windows.end()) {
        return std::unexpected(FrameworkError{"no window labelled " + std::string(label)});
    }
    return outcome(log_->failures().emit_event, "emit_event");
}

FrameworkStatus FakeApp::show_notification(std::string_view title, std::string_view body) {
    FakeCall call;
    call.kind = FakeCall::Kind::show_notification;
    call.text = title;
    call.body = body;
    log_->record(std::move(call));
    return outcome(log_->failures().show_notification, "show_notification");
}

void FakeApp::store_tray_handles() {
    manage(TrayHandles{std::make_shared<FakeTrayIcon>(log_), std::make_shared<FakeMenuItem>(log_)});
}

std::vector<FakeCall> FakeApp::calls_of(FakeCall::Kind kind) const {
    std::vector<FakeCall> out;
    // calls() returns a copy, so its elements may be moved from.
    for (auto& call : log_->calls()) {
        if (call.kind == kind) out.push_back(std::move(call));
    }
    return out;
}

}  // namespace vorna::fake
