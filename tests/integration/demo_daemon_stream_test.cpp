// The watcher's side against the demo daemon: the pulse stream, read with the app's own framing and
// summarised by the app's own rules, shows each notice as the daemon's data evolves; the stream
// faults give what the watcher falls back on.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "api/json.h"
#include "api/stream.h"
#include "demo_daemon_process.h"
#include "watcher/pulse_framing.h"
#include "watcher/summary.h"

namespace vorna {
namespace {

using test_support::DemoDaemon;

// The next pulse on the stream, or nothing when the stream ends or fails.
std::optional<Json> next_pulse(EventStream& stream, PulseFraming& framing) {
    for (;;) {
        std::string line;
        auto read = read_stream_line(stream.reader, line);
        if (!read || *read == 0) return std::nullopt;
        if (auto pulse = framing.take_line(line)) return pulse;
    }
}

// Whether a notice's title begins with `title`.
bool has_title(const TrayUpdate& update, const std::string& title) {
    return std::any_of(update.notices.begin(), update.notices.end(),
                       [&](const Notice& n) { return n.title.starts_with(title); });
}

class DemoDaemonStreamTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(daemon.running()) << "the demo daemon did not start"; }

    // Runs an evolution step and summarises the pulses it brings until one carries the notice.
    TrayUpdate step_until_notice(EventStream& stream, const std::string& step, const std::string& title) {
        EXPECT_EQ(daemon.event(step), 200);
        TrayUpdate update;
        for (int i = 0; i < 5; ++i) {
            auto pulse = next_pulse(stream, framing);
            if (!pulse) break;
            update = summarize_pulse(watch, *pulse);
            if (has_title(update, title)) return update;
        }
        ADD_FAILURE() << "no notice \"" << title << "\" after " << step;
        return update;
    }

    DemoDaemon daemon;
    PulseFraming framing;
    WatchState watch;
};

TEST_F(DemoDaemonStreamTest, EvolvingDataRaisesEachNotice) {
    auto stream = open_event_stream("/api/stream");
    ASSERT_TRUE(stream) << stream.error().text;
    ASSERT_EQ(stream->status, 200);

    auto first = next_pulse(*stream, framing);
    ASSERT_TRUE(first);
    TrayUpdate start = summarize_pulse(watch, *first);
    EXPECT_TRUE(start.notices.empty()) << start.notices.front().title;
    EXPECT_EQ(start.level, StatusLevel::amber);
    EXPECT_TRUE(start.text.starts_with("VORNA-1 9")) << start.text;

    TrayUpdate critical = step_until_notice(*stream, "critical", "VORNA-1: critical finding");
    EXPECT_EQ(critical.level, StatusLevel::red);
    step_until_notice(*stream, "blind", "VORNA-1: collector blind");
    ASSERT_EQ(daemon.event("recover"), 200);
    TrayUpdate fell = step_until_notice(*stream, "score-drop", "VORNA-1 score fell to 8");
    EXPECT_EQ(fell.level, StatusLevel::red);
    ASSERT_EQ(daemon.event("clear"), 200);
    auto cleared = next_pulse(*stream, framing);
    ASSERT_TRUE(cleared);
    EXPECT_EQ(summarize_pulse(watch, *cleared).level, StatusLevel::amber);
}

TEST_F(DemoDaemonStreamTest, PollAnswersOnePulse) {
    auto poll = open_event_stream("/api/pulse");
    ASSERT_TRUE(poll) << poll.error().text;
    EXPECT_EQ(poll->status, 200);
    std::string line;
    ASSERT_TRUE(read_stream_line(poll->reader, line));
    EXPECT_TRUE(line.starts_with("{\"blind\":")) << line;
}

TEST_F(DemoDaemonStreamTest, StreamFaultsGiveWhatTheWatcherFallsBackOn) {
    ASSERT_EQ(daemon.fault("stream-non200", true), 200);
    auto refused = open_event_stream("/api/stream");
    ASSERT_TRUE(refused) << refused.error().text;
    EXPECT_EQ(refused->status, 503);
    ASSERT_EQ(daemon.fault("stream-non200", false), 200);

    ASSERT_EQ(daemon.fault("revoked", true), 200);
    auto revoked = open_event_stream("/api/stream");
    ASSERT_TRUE(revoked);
    EXPECT_EQ(revoked->status, 403);
    ASSERT_EQ(daemon.fault("revoked", false), 200);

    ASSERT_EQ(daemon.fault("oversized", true), 200);
    auto oversized = open_event_stream("/api/stream");
    ASSERT_TRUE(oversized);
    std::expected<std::size_t, IoError> read;
    for (int i = 0; i < 3 && read; ++i) {
        std::string line;
        read = read_stream_line(oversized->reader, line);
    }
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().text, "line too long");
    ASSERT_EQ(daemon.fault("oversized", false), 200);

    ASSERT_EQ(daemon.fault("stream-one-pulse", true), 200);
    for (int i = 0; i < 2; ++i) {
        auto spinning = open_event_stream("/api/stream");
        ASSERT_TRUE(spinning);
        EXPECT_TRUE(next_pulse(*spinning, framing)) << i;
        EXPECT_FALSE(next_pulse(*spinning, framing)) << i;
    }
    ASSERT_EQ(daemon.fault("stream-one-pulse", false), 200);

    ASSERT_EQ(daemon.fault("refuse", true), 200);
    auto down = open_event_stream("/api/stream");
    ASSERT_FALSE(down);
    EXPECT_EQ(down.error().kind, IoErrorKind::connection_refused);
}

TEST_F(DemoDaemonStreamTest, StreamEndsWhenTheTokenIsRevoked) {
    auto stream = open_event_stream("/api/stream");
    ASSERT_TRUE(stream);
    ASSERT_TRUE(next_pulse(*stream, framing));
    ASSERT_TRUE(test_support::run_demo_daemon({"revoke", "--state-dir", daemon.state_dir().string()}));
    // A pulse the daemon checked and sent while the revoke was being written may still come; then the stream ends.
    int late = 0;
    while (next_pulse(*stream, framing)) ASSERT_LT(++late, 2) << "the stream goes on after the token was revoked";
}

}  // namespace
}  // namespace vorna
