/*
 * Checks how apply_tray_update hands one TrayUpdate to the application, with FakeApp recording
 * each call. The update sets the tooltip and status text, repaints the icon only when its level
 * differs from last_level, then shows each notice in order. The caller carries last_level between
 * calls. Failed calls are dropped, and without stored tray handles only notices go out.
 */
#include "watcher/tray_update.h"

#include <gtest/gtest.h>

#include "framework/testing/fake_app.h"
#include "watcher/status_icon.h"

namespace vorna {
namespace {

using fake::FakeApp;
using fake::FakeCall;
using Kind = fake::FakeCall::Kind;

TrayUpdate update_of(std::string text, StatusLevel level, std::vector<Notice> notices = {}) {
    // Designated initializers must follow TrayUpdate's member order: text, notices, level.
    return {.text = std::move(text), .notices = std::move(notices), .level = level};
}

std::vector<Kind> kinds(const std::vector<FakeCall>& calls) {
    std::vector<Kind> out;
    for (const auto& call : calls) out.push_back(call.kind);
    return out;
}

class ApplyTrayUpdate : public ::testing::Test {
protected:
    // Each fixture test starts with tray handles stored, so tooltip, text and icon calls are made.
    void SetUp() override { app.store_tray_handles(); }
    FakeApp app;
    // No level has been painted yet, so the first update always paints.
    std::uint8_t last_level = no_level_painted;
};

TEST_F(ApplyTrayUpdate, SetsTooltipThenStatusThenPictureThenNotices) {
    apply_tray_update(app,
                      update_of("VORNA-1 95 · A", StatusLevel::grey,
                                {{"VORNA: one", "VORNA hooks"}, {"two", "b"}, {"VORNA-1 three", "c"}}),
                      last_level);
    auto calls = app.calls();
    EXPECT_EQ(kinds(calls),
              (std::vector<Kind>{Kind::set_tooltip, Kind::set_text, Kind::set_icon, Kind::show_notification,
                                 Kind::show_notification, Kind::show_notification}));
    EXPECT_EQ(calls[0].text, "VORNA-1 95 · A");
    EXPECT_EQ(calls[1].text, "VORNA-1 95 · A");
    EXPECT_EQ(calls[2].rgba, render_status_icon(StatusLevel::grey).rgba);
    EXPECT_EQ(calls[2].width, 32u);
    // Notice titles and bodies pass through the brand rewriting ("VORNA" to "VORNA-1"), while
    // "VORNA-1 three" stays as it is.
    EXPECT_EQ(calls[3].text, "VORNA-1: one");
    EXPECT_EQ(calls[3].body, "VORNA-1 hooks");
    EXPECT_EQ(calls[4].text, "two");
    EXPECT_EQ(calls[5].text, "VORNA-1 three");
    // grey is recorded as level 0.
    EXPECT_EQ(last_level, 0);
}

TEST_F(ApplyTrayUpdate, CutsTheStatusTextToOneHundredTwentyCharacters) {
    struct Case {
        std::string text;
        std::string shown;
    };
    std::string astral = "\xF0\x9F\x98\x80";
    // The status text is cut at 120 characters, not bytes. One four-byte character plus 130 c
    // keeps that character whole and 119 c. "short VORNA" passes unchanged because the status text
    // is not rewritten.
    for (const auto& [text, shown] :
         {Case{std::string(200, 'a'), std::string(120, 'a')}, Case{std::string(120, 'b'), std::string(120, 'b')},
          Case{"short VORNA", "short VORNA"}, Case{astral + std::string(130, 'c'), astral + std::string(119, 'c')}}) {
        app.clear_calls();
        apply_tray_update(app, update_of(text, StatusLevel::green), last_level);
        auto tooltips = app.calls_of(Kind::set_tooltip);
        auto statuses = app.calls_of(Kind::set_text);
        ASSERT_EQ(tooltips.size(), 1u);
        ASSERT_EQ(statuses.size(), 1u);
        EXPECT_EQ(tooltips[0].text, shown);
        EXPECT_EQ(statuses[0].text, shown);
    }
}

TEST_F(ApplyTrayUpdate, RepaintsOnlyWhenTheLevelChanges) {
    // The second green matches last_level and is skipped, so three paints follow.
    for (auto level : {StatusLevel::green, StatusLevel::green, StatusLevel::amber, StatusLevel::green}) {
        apply_tray_update(app, update_of("t", level), last_level);
    }
    auto icons = app.calls_of(Kind::set_icon);
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[0].rgba, render_status_icon(StatusLevel::green).rgba);
    EXPECT_EQ(icons[1].rgba, render_status_icon(StatusLevel::amber).rgba);
    // green is recorded as level 1.
    EXPECT_EQ(last_level, 1);
}

TEST_F(ApplyTrayUpdate, FailuresAreDroppedAndTheLevelIsStillTaken) {
    // The set_icon attempt fails, yet last_level still becomes red (3). The next red update
    // therefore does not try again, and set_icon stays at one call.
    app.fail({.show_notification = true, .set_tooltip = true, .set_icon = true, .set_text = false});
    apply_tray_update(app, update_of("t", StatusLevel::red, {{"a", "1"}, {"b", "2"}}), last_level);
    EXPECT_EQ(last_level, 3);
    EXPECT_EQ(app.calls_of(Kind::set_text).size(), 1u);
    EXPECT_EQ(app.calls_of(Kind::show_notification).size(), 2u);
    app.fail({});
    apply_tray_update(app, update_of("t", StatusLevel::red), last_level);
    EXPECT_EQ(app.calls_of(Kind::set_icon).size(), 1u);
}

TEST(ApplyTrayUpdateWithoutHandles, ShowsNoticesAndKeepsTheLevel) {
    FakeApp app;
    std::uint8_t last_level = no_level_painted;
    // Without handles, no level is painted or recorded; only the rewritten notice is shown.
    apply_tray_update(app, update_of("t", StatusLevel::green, {{"VORNA", "x"}}), last_level);
    EXPECT_EQ(kinds(app.calls()), std::vector<Kind>{Kind::show_notification});
    EXPECT_EQ(app.calls()[0].text, "VORNA-1");
    EXPECT_EQ(last_level, no_level_painted);
}

}  // namespace
}  // namespace vorna
