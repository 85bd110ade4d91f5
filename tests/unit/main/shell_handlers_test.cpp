/*
 * Tests the handlers for tray clicks, the tray menu, main-window events and a second instance.
 * FakeDesktop serves one optional window found by exact label and records the exit status;
 * FakeWindow logs each call it gets and can fail every one. Showing the main window means
 * unminimize, show and focus in that order, each tried even after the one before failed. A close
 * request on main hides the window and prevents the close.
 */
#include "main/shell_handlers.h"

#include <gtest/gtest.h>

#include <optional>

namespace vorna {
namespace {

// A window whose unminimize, show, set_focus and hide each append their name to calls, then fail
// with refused when it was built as failing.
class FakeWindow : public Window {
public:
    explicit FakeWindow(std::string label, bool failing = false) : label_(std::move(label)), failing_(failing) {}
    const std::string& label() const override { return label_; }
    FrameworkStatus unminimize() override { return record("unminimize"); }
    FrameworkStatus show() override { return record("show"); }
    FrameworkStatus set_focus() override { return record("focus"); }
    FrameworkStatus hide() override { return record("hide"); }
    std::vector<std::string> calls;

private:
    FrameworkStatus record(std::string call) {
        calls.push_back(std::move(call));
        if (failing_) return std::unexpected(FrameworkError{"refused"});
        return {};
    }
    std::string label_;
    bool failing_;
};

// A tray whose setters succeed and do nothing; on_tray_click only needs a tray to pass.
class FakeTray : public TrayIcon {
public:
    FrameworkStatus set_tooltip(std::string_view) override { return {}; }
    FrameworkStatus set_icon(const RgbaPicture&) override { return {}; }
};

// A desktop app that cannot make menus or tray icons; it finds only the one window it holds and
// keeps the last exit status it was given.
class FakeDesktop : public DesktopApp {
public:
    FrameworkStatus emit_event(std::string_view, std::string_view, const nlohmann::json&) override { return {}; }
    FrameworkStatus show_notification(std::string_view, std::string_view) override { return {}; }
    ManagedState& managed_state() override { return state_; }
    std::string identifier() const override { return "local.vorna.desktop"; }
    std::expected<std::shared_ptr<MenuItem>, FrameworkError> create_menu_item(std::string, std::string, bool) override {
        return std::unexpected(FrameworkError{"unused"});
    }
    std::expected<std::shared_ptr<MenuItem>, FrameworkError> create_separator() override {
        return std::unexpected(FrameworkError{"unused"});
    }
    std::expected<std::shared_ptr<Menu>, FrameworkError> create_menu(
        const std::vector<std::shared_ptr<MenuItem>>&) override {
        return std::unexpected(FrameworkError{"unused"});
    }
    std::expected<std::shared_ptr<TrayIcon>, FrameworkError> create_tray_icon(TrayIconSettings) override {
        return std::unexpected(FrameworkError{"unused"});
    }
    FrameworkStatus create_window(WindowSettings) override { return {}; }
    Window* find_window(std::string_view label) override {
        // The comparison is exact, so a window labelled Main is not found as main.
        return window && window->label() == label ? &*window : nullptr;
    }
    void exit(int status) override { exit_status = status; }

    std::optional<FakeWindow> window;
    std::optional<int> exit_status;

private:
    ManagedState state_;
};

// The call order that each showing of the main window must produce.
const std::vector<std::string> shown_calls = {"unminimize", "show", "focus"};

TEST(ShowMainWindow, RestoresShowsAndFocusesInThatOrderEvenWhenEachFails) {
    FakeDesktop app;
    // Every call of this window fails, yet all three are still attempted in order.
    app.window.emplace("main", true);
    show_main_window(app);
    EXPECT_EQ(app.window->calls, shown_calls);
}

TEST(ShowMainWindow, DoesNothingWithoutTheWindow) {
    FakeDesktop app;
    app.window.emplace("other");
    show_main_window(app);
    EXPECT_TRUE(app.window->calls.empty());
}

TEST(TrayMenu, OpenShowsQuitExitsOthersDoNothing) {
    FakeDesktop app;
    app.window.emplace("main");
    // Menu ids match exactly: status, Open and open with a trailing blank do nothing.
    on_tray_menu_event(app, {"status"});
    on_tray_menu_event(app, {"Open"});
    on_tray_menu_event(app, {"open "});
    EXPECT_TRUE(app.window->calls.empty());
    EXPECT_FALSE(app.exit_status.has_value());
    on_tray_menu_event(app, {"open"});
    EXPECT_EQ(app.window->calls, shown_calls);
    on_tray_menu_event(app, {"quit"});
    // quit exits with status 0.
    EXPECT_EQ(app.exit_status, 0);
}

TEST(TrayClick, OnlyTheReleaseOfTheLeftButtonShows) {
    // Presses, other buttons, double clicks and hover events are all ignored; only a plain click
    // released with the left button shows the window.
    const std::vector<TrayEvent> ignored = {
        {TrayEventKind::Click, MouseButton::Left, MouseButtonState::Down},
        {TrayEventKind::Click, MouseButton::Right, MouseButtonState::Up},
        {TrayEventKind::Click, MouseButton::Right, MouseButtonState::Down},
        {TrayEventKind::Click, MouseButton::Middle, MouseButtonState::Up},
        {TrayEventKind::DoubleClick, MouseButton::Left, MouseButtonState::Up},
        {TrayEventKind::Enter, MouseButton::Left, MouseButtonState::Up},
        {TrayEventKind::Move, MouseButton::Left, MouseButtonState::Up},
        {TrayEventKind::Leave, MouseButton::Left, MouseButtonState::Up},
    };
    FakeDesktop app;
    app.window.emplace("main");
    FakeTray tray;
    for (const auto& event : ignored) on_tray_click(app, tray, event);
    EXPECT_TRUE(app.window->calls.empty());
    on_tray_click(app, tray, {TrayEventKind::Click, MouseButton::Left, MouseButtonState::Up});
    EXPECT_EQ(app.window->calls, shown_calls);
}

TEST(MainWindowEvent, CloseOfMainHidesInstead) {
    FakeWindow main("main");
    WindowEvent close(WindowEventKind::CloseRequested);
    on_main_window_event(main, close);
    EXPECT_TRUE(close.close_prevented());
    EXPECT_EQ(main.calls, std::vector<std::string>{"hide"});

    FakeWindow failing("main", true);
    WindowEvent again(WindowEventKind::CloseRequested);
    // Even when hiding fails, the close stays prevented.
    on_main_window_event(failing, again);
    EXPECT_TRUE(again.close_prevented());
}

TEST(MainWindowEvent, OtherWindowsAndEventsAreLeftAlone) {
    // The label is compared exactly, so Main is not the main window and is left alone.
    FakeWindow other("Main");
    WindowEvent close(WindowEventKind::CloseRequested);
    on_main_window_event(other, close);
    EXPECT_FALSE(close.close_prevented());
    EXPECT_TRUE(other.calls.empty());

    FakeWindow main("main");
    WindowEvent event(WindowEventKind::Other);
    on_main_window_event(main, event);
    EXPECT_FALSE(event.close_prevented());
    EXPECT_TRUE(main.calls.empty());
}

TEST(SecondInstance, ShowsWhateverTheArguments) {
    FakeDesktop app;
    app.window.emplace("main");
    // The second instance's arguments, even --hidden, do not keep the window from showing.
    on_second_instance(app, {"vorna-desktop", "--hidden"}, "/tmp");
    EXPECT_EQ(app.window->calls, shown_calls);
}

}  // namespace
}  // namespace vorna
