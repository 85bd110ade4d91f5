/*
 * Checks ManagedState, which keeps one value per type: the first value stored for a type wins, and
 * an absent type gives null. It also checks that FakeApp records emitted events and tray calls
 * across all its handles in a single ordered list, including calls it was told to fail.
 */
#include "framework/managed_state.h"

#include <gtest/gtest.h>

#include "framework/testing/fake_app.h"
#include "framework/tray_handles.h"

namespace vorna {
namespace {

struct Counter {
    int value = 0;
};

TEST(ManagedState, FindsNothingBeforeAValueIsStored) {
    ManagedState state;
    EXPECT_EQ(state.try_get<Counter>(), nullptr);
}

TEST(ManagedState, KeepsTheFirstValueOfEachType) {
    ManagedState state;
    // manage reports whether it stored the value; a second Counter is refused and the first one
    // stays.
    EXPECT_TRUE(state.manage(Counter{1}));
    EXPECT_FALSE(state.manage(Counter{2}));
    EXPECT_TRUE(state.manage(std::string("other type")));
    ASSERT_NE(state.try_get<Counter>(), nullptr);
    EXPECT_EQ(state.try_get<Counter>()->value, 1);
    EXPECT_EQ(*state.try_get<std::string>(), "other type");
}

TEST(FakeApp, RecordsCallsAcrossHandlesInOrder) {
    fake::FakeApp app;
    app.store_tray_handles();
    auto handles = app.try_state<TrayHandles>();
    ASSERT_NE(handles, nullptr);

    EXPECT_TRUE(app.emit_event("main", "pulse", nlohmann::json{{"ok", true}}));
    EXPECT_TRUE(handles->tray->set_tooltip("tip"));
    EXPECT_TRUE(handles->status_item->set_text("status"));
    // Emitting to a label other than main fails, yet the call is still recorded.
    EXPECT_FALSE(app.emit_event("other", "pulse", nullptr));
    // From here on set_tooltip fails, and the refused call is still logged with its text.
    app.fail({.set_tooltip = true});
    EXPECT_FALSE(handles->tray->set_tooltip("refused"));

    auto calls = app.calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, fake::FakeCall::Kind::emit_event);
    EXPECT_EQ(calls[0].payload, (nlohmann::json{{"ok", true}}));
    EXPECT_EQ(calls[1].text, "tip");
    EXPECT_EQ(calls[2].kind, fake::FakeCall::Kind::set_text);
    EXPECT_EQ(calls[3].label, "other");
    EXPECT_EQ(calls[4].text, "refused");
}

}  // namespace
}  // namespace vorna
