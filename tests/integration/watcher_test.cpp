/*
 * Integration tests that run Watcher::contact against a ScriptedPeer on the test daemon port,
 * while a FakeApp records every call the watcher makes and a FakeClock stands in for time. Each
 * contact is one attempt: it reads an event stream, polls /api/pulse when the stream is answered
 * with another status, or records an outage. Each test then reads back the app's calls, the pauses
 * the watcher asked to sleep, and watcher.backoff(). A peer runs one script per connection, so
 * each test gives as many scripts as the connections its contacts make. The fixture's members are
 * built in declaration order, so the token file and its variable exist before the watcher is made.
 */
#include "watcher/watcher.h"

#include <gtest/gtest.h>

#include "framework/testing/fake_app.h"
#include "support/scripted_peer.h"
#include "support/test_env.h"

namespace vorna {
namespace {

using namespace std::chrono_literals;
using fake::FakeApp;
using fake::FakeCall;
using test_support::PeerScript;
using test_support::ScopedEnv;
using test_support::ScriptedPeer;
using Kind = FakeCall::Kind;

// A 200 reply marked as an event stream; the tests append comment and event lines to it.
const std::string stream_head = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n";

// One server-sent event named pulse, with the given JSON on its data line and the blank line that
// ends the event.
std::string pulse_event(std::string_view json) { return "event: pulse\ndata: " + std::string(json) + "\n\n"; }

// One connection's script: wait for the whole request, send the reply, then close.
PeerScript answer(std::string reply) { return PeerScript{}.read_request().send(std::move(reply)).close(); }

using Pauses = std::vector<std::chrono::milliseconds>;

// Time stands still except in the watcher's sleeps, which only advance it, and where a test moves it.
struct FakeClock {
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    Pauses sleeps;

    // now reads the field through this, so a test that moves time.now is seen at once; sleep
    // records the pause and moves now forward by it, so nothing really waits. The watcher keeps
    // these lambdas, so time must outlive it, as the fixture's member order ensures.
    WatcherClock clock() {
        return {.now = [this] { return now; },
                .sleep =
                    [this](std::chrono::milliseconds pause) {
                        sleeps.push_back(pause);
                        now += pause;
                    }};
    }
};

class WatcherContact : public ::testing::Test {
protected:
    void SetUp() override { app.store_tray_handles(); }

    // Each collected event is also checked to go to the "main" label.
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& call : app.calls_of(Kind::emit_event)) {
            EXPECT_EQ(call.label, "main");
            out.push_back(call.name);
        }
        return out;
    }
    std::vector<std::string> tooltips() const {
        std::vector<std::string> out;
        for (const auto& call : app.calls_of(Kind::set_tooltip)) out.push_back(call.text);
        return out;
    }
    std::vector<std::string> notification_titles() const {
        std::vector<std::string> out;
        for (const auto& call : app.calls_of(Kind::show_notification)) out.push_back(call.text);
        return out;
    }

    test_support::TempDir folder;
    // Declared after folder and before watcher, so the token file is written and named in the
    // environment before the watcher is built.
    ScopedEnv token_file{"VORNA_CLIENT_TOKEN_FILE",
                         folder.write("client.token", test_support::sample_client_token()).string()};
    std::uint16_t port = test_support::test_daemon_port();
    FakeApp app;
    FakeClock time;
    Watcher watcher{app, time.clock()};
};

// The first pulse goes to the window, then to the tray's tooltip, text and icon, in that order.
// The fall from 95 to 80 gives exactly one notification, and with no sleep the back-off stays at 1
// s.
TEST_F(WatcherContact, StreamPulsesGoToTheWindowThenTheTrayAndTheStreamReopensAtOnce) {
    ScriptedPeer peer(
        {answer(stream_head + ": hello\n" + pulse_event(R"({"ok":true,"score":95,"grade":"A","healthy":true})") +
                pulse_event(R"({"ok":true,"score":80,"grade":"B","healthy":true})"))},
        port);
    watcher.contact();

    auto calls = app.calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, Kind::emit_event);
    EXPECT_EQ(calls[0].name, "pulse");
    EXPECT_EQ(calls[0].payload, nlohmann::json::parse(R"({"ok":true,"score":95,"grade":"A","healthy":true})"));
    EXPECT_EQ(calls[1].kind, Kind::set_tooltip);
    EXPECT_EQ(calls[2].kind, Kind::set_text);
    EXPECT_EQ(calls[3].kind, Kind::set_icon);
    EXPECT_EQ(events(), (std::vector<std::string>{"pulse", "pulse"}));
    EXPECT_EQ(tooltips(), (std::vector<std::string>{"VORNA-1 95 · A", "VORNA-1 80 · B"}));
    EXPECT_EQ(notification_titles(), std::vector<std::string>{"VORNA-1 score fell to 80"});
    EXPECT_TRUE(time.sleeps.empty());
    EXPECT_EQ(watcher.backoff(), 1s);
}

// A pulse event whose data is [1] does not count, and the second stream carries no event at all.
// Each contact is an outage with a null payload, sleeping 1 s and then 2 s, so the next pause
// would be 4 s.
TEST_F(WatcherContact, AStreamWithoutPulseIsAnOutageWithBackOff) {
    ScriptedPeer peer({answer(stream_head + ": keep-alive\nevent: pulse\ndata: [1]\n\n"), answer(stream_head)}, port);
    watcher.contact();
    watcher.contact();
    EXPECT_EQ(events(), (std::vector<std::string>{"daemon-down", "daemon-down"}));
    EXPECT_EQ(app.calls_of(Kind::emit_event)[0].payload, nullptr);
    EXPECT_EQ(tooltips(), (std::vector<std::string>(2, "VORNA-1 daemon unreachable — retrying")));
    EXPECT_EQ(time.sleeps, (Pauses{1s, 2s}));
    EXPECT_EQ(watcher.backoff(), 4s);
}

TEST_F(WatcherContact, AStreamThatEndsWithoutPulseIsClosedBeforeTheOutageIsHandled) {
    // the line that is not UTF-8 ends the stream while the peer still listens for the close
    ScriptedPeer peer({PeerScript{}.read_request().send(stream_head + ": hello\n\xFF\n").read_to_end()}, port);
    std::optional<bool> closed_first;  // at the outage's first call, daemon-down
    // At the app's first call, the daemon-down event, this records whether the peer's first script
    // ended within 2 s, which shows that the watcher closed its socket before handling the outage.
    app.on_call([&](const FakeCall&) {
        if (!closed_first) closed_first = peer.wait_script_ended(0, 2s);
    });
    watcher.contact();
    app.on_call(nullptr);
    EXPECT_EQ(events(), std::vector<std::string>{"daemon-down"});
    EXPECT_EQ(closed_first, true);
    EXPECT_EQ(time.sleeps, Pauses{1s});
}

// First contact: 403 on the stream, then the poll's 200 answer, an object padded with spaces,
// counts as a pulse. Second contact: 404 and then 403 give an outage. Both contacts wait the 15 s
// poll interval, and the back-off is left at 1 s.
TEST_F(WatcherContact, AnotherStatusFallsBackToPollingEveryFifteenSeconds) {
    ScriptedPeer peer({answer("HTTP/1.1 403 Forbidden\r\n\r\n{\"error\":\"token\"}"),
                       answer("HTTP/1.1 200 OK\r\n\r\n {\"ok\":true,\"score\":91,\"healthy\":true} "),
                       answer("HTTP/1.1 404 Not Found\r\n\r\n"), answer("HTTP/1.1 403 Forbidden\r\n\r\n")},
                      port);
    watcher.contact();
    watcher.contact();
    EXPECT_EQ(events(), (std::vector<std::string>{"pulse", "daemon-down"}));
    // The grade is empty because the polled object has no grade field.
    EXPECT_EQ(tooltips(), (std::vector<std::string>{"VORNA-1 91 · ", "VORNA-1 daemon unreachable — retrying"}));
    EXPECT_EQ(time.sleeps, (Pauses{15s, 15s}));
    EXPECT_EQ(watcher.backoff(), 1s);
    // The second connection is the poll, so it is read back to check that the request went to
    // /api/pulse.
    EXPECT_EQ(peer.received(1).substr(0, 25), "GET /api/pulse HTTP/1.1\r\n");
}

// Each contact gets a 500 on the stream and then polls. An array is still passed on as a pulse,
// with a tooltip saying the summary could not be built, while a body that is not JSON and an
// oversized body are outages. Every contact sleeps 15 s.
TEST_F(WatcherContact, PollAnswersThatAreNotObjectsArePulsesAndBadBodiesAreOutages) {
    // 262144 bytes of padding plus the JSON around it, so the body is longer than 262144 bytes.
    std::string too_long = "{\"ok\":true,\"pad\":\"" + std::string(262144, 'p') + "\"}";
    ScriptedPeer peer({answer("HTTP/1.1 500 X\r\n\r\n"), answer("HTTP/1.1 200 OK\r\n\r\n[1,2]"),
                       answer("HTTP/1.1 500 X\r\n\r\n"), answer("HTTP/1.1 200 OK\r\n\r\nnot json"),
                       answer("HTTP/1.1 500 X\r\n\r\n"), answer("HTTP/1.1 200 OK\r\n\r\n" + too_long)},
                      port);
    watcher.contact();
    watcher.contact();
    watcher.contact();
    EXPECT_EQ(events(), (std::vector<std::string>{"pulse", "daemon-down", "daemon-down"}));
    EXPECT_EQ(app.calls_of(Kind::emit_event)[0].payload, nlohmann::json::parse("[1,2]"));
    EXPECT_EQ(tooltips()[0], "VORNA-1 could not build its summary ()");
    EXPECT_EQ(time.sleeps, (Pauses{15s, 15s, 15s}));
}

// No peer listens, so every contact is refused. The pauses double from 1 s up to a cap of 30 s,
// and only the seventh contact shows a notification, once, with none on the eighth.
TEST_F(WatcherContact, RefusedConnectionsBackOffUpToThirtySecondsAndAnnounceTheOutageOnce) {
    // contacts at 0, 1, 3, 7, 15 and 31 seconds stay quiet; the one at 61 announces the outage
    for (int i = 0; i < 6; ++i) watcher.contact();
    EXPECT_TRUE(app.calls_of(Kind::show_notification).empty());
    watcher.contact();
    EXPECT_EQ(notification_titles(), std::vector<std::string>{"VORNA-1 daemon unreachable"});
    watcher.contact();
    EXPECT_EQ(notification_titles().size(), 1u);

    EXPECT_EQ(time.sleeps, (Pauses{1s, 2s, 4s, 8s, 16s, 30s, 30s, 30s}));
    EXPECT_EQ(events(), std::vector<std::string>(8, "daemon-down"));
    EXPECT_EQ(app.calls_of(Kind::set_icon).size(), 1u);  // grey once, then unchanged
}

// Seven refused contacts reach the 30 s cap. A 503 stream followed by a polled pulse announces
// that the daemon is back but keeps 30 s; only the stream pulse in the second block brings it back
// to 1 s. Each block ends its peer before the next one listens.
TEST_F(WatcherContact, OnlyAStreamPulseResetsTheBackOff) {
    for (int i = 0; i < 7; ++i) watcher.contact();
    ASSERT_EQ(watcher.backoff(), 30s);
    {
        ScriptedPeer peer({answer("HTTP/1.1 503 X\r\n\r\n"), answer("HTTP/1.1 200 OK\r\n\r\n{\"ok\":true}")}, port);
        watcher.contact();
        peer.received(1);
    }
    EXPECT_EQ(watcher.backoff(), 30s);
    EXPECT_EQ(notification_titles(),
              (std::vector<std::string>{"VORNA-1 daemon unreachable", "VORNA-1 daemon reachable again"}));
    {
        ScriptedPeer peer({answer(stream_head + pulse_event("{\"ok\":true}"))}, port);
        watcher.contact();
    }
    EXPECT_EQ(watcher.backoff(), 1s);
}

TEST_F(WatcherContact, AFailedEmitChangesNothing) {
    // With every emit_event failing, the pulse still reaches the tray's tooltip and still resets
    // the back-off.
    app.fail({.emit_event = true});
    ScriptedPeer peer({answer(stream_head + pulse_event(R"({"ok":true,"score":99,"healthy":true})"))}, port);
    watcher.contact();
    EXPECT_EQ(tooltips(), std::vector<std::string>{"VORNA-1 99 · "});
    EXPECT_EQ(watcher.backoff(), 1s);
}

TEST_F(WatcherContact, ABrokenStreamAfterAPulseReconnectsAtOnce) {
    // After the pulse come 262144 bytes with no line end, which break the stream; because a pulse
    // was seen, the watcher reopens without sleeping.
    ScriptedPeer peer({answer(stream_head + pulse_event("{\"ok\":true}") + std::string(262144, 'x'))}, port);
    watcher.contact();
    EXPECT_EQ(events(), std::vector<std::string>{"pulse"});
    EXPECT_TRUE(time.sleeps.empty());
}

// A peer that closes each stream after its pulse: the first reopening is at once, every later one
// waits until a second after the stream before it was opened.
TEST_F(WatcherContact, AStreamThatClosesAfterEachPulseIsReopenedAtMostOnceASecond) {
    std::chrono::milliseconds lasts{0};  // how long each stream is open, up to its pulse
    app.on_call([&](const FakeCall& call) {
        // Each pulse moves the clock by lasts, which stands for how long that stream was open.
        if (call.kind == Kind::emit_event) time.now += lasts;
    });
    // Five identical connections, one for each contact below.
    ScriptedPeer peer(std::vector<PeerScript>(5, answer(stream_head + pulse_event(R"({"ok":true,"score":95})"))), port);
    watcher.contact();
    EXPECT_TRUE(time.sleeps.empty());  // the first reopening
    watcher.contact();
    // That stream opened and pulsed at the same instant, so the reopening waits the full second.
    EXPECT_EQ(time.sleeps, Pauses{1s});
    lasts = 300ms;
    watcher.contact();
    // A stream open for 300 ms leaves 1000 − 300 = 700 ms to wait.
    EXPECT_EQ(time.sleeps, (Pauses{1s, 700ms}));
    lasts = 1500ms;  // a stream open for longer than a second: its reopening is at once again
    watcher.contact();
    EXPECT_EQ(time.sleeps, (Pauses{1s, 700ms}));
    lasts = 0ms;
    watcher.contact();
    // Open for 0 ms again, so the full second comes back.
    EXPECT_EQ(time.sleeps, (Pauses{1s, 700ms, 1s}));
    app.on_call(nullptr);
    EXPECT_EQ(events(), std::vector<std::string>(5, "pulse"));
    EXPECT_EQ(watcher.backoff(), 1s);
}

// A daemon restart ends a long stream: the watcher opens the next one at once, and an outage on the
// way keeps its own pauses.
TEST_F(WatcherContact, AStreamThatLastedASecondIsReopenedAtOnce) {
    // Every pulse moves the clock by one second, so each stream counts as having lasted a second
    // and is reopened without a wait.
    app.on_call([&](const FakeCall& call) {
        if (call.kind == Kind::emit_event) time.now += 1s;
    });
    ScriptedPeer peer(
        {answer(stream_head + pulse_event("{\"ok\":true}")), answer(stream_head + pulse_event("{\"ok\":true}"))}, port);
    watcher.contact();
    watcher.contact();
    EXPECT_TRUE(time.sleeps.empty());
    watcher.contact();  // refused: the outage's back-off
    app.on_call(nullptr);
    // The one pause is the outage's first back-off step, not a wait set by the stream's timing.
    EXPECT_EQ(time.sleeps, Pauses{1s});
    EXPECT_EQ(events(), (std::vector<std::string>{"pulse", "pulse", "daemon-down"}));
}

}  // namespace
}  // namespace vorna
