/*
 * Exercises EventOutbox, which lets at most a window of events sit unread by the page at once.
 * While the window has room, push hands the event back to be sent. Otherwise it holds the event,
 * keeping only the latest payload for each name, ordered by that name's last push. read(n) reports
 * n events read, frees that much room and returns the held events that now fit, which then count
 * as unread. reset starts a new document with both counts at zero.
 */
#include "framework/event_outbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorna {
namespace {

// Flattens each event into name=payload so that a whole read can be compared with one vector.
std::vector<std::string> names(const std::vector<PageEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.name + "=" + e.payload_json);
    return out;
}

TEST(EventOutbox, APageThatKeepsUpGetsEveryEvent) {
    EventOutbox outbox(2);
    for (int i = 0; i < 100; ++i) {
        auto sent = outbox.push({"pulse", std::to_string(i)});
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->payload_json, std::to_string(i));
        EXPECT_TRUE(outbox.read(1).empty());
    }
    EXPECT_EQ(outbox.unread(), 0u);
}

TEST(EventOutbox, ABurstWithinTheWindowGoesAtOnce) {
    EventOutbox outbox(3);
    EXPECT_TRUE(outbox.push({"pulse", "1"}));
    EXPECT_TRUE(outbox.push({"pulse", "2"}));
    EXPECT_TRUE(outbox.push({"daemon-down", "null"}));
    EXPECT_FALSE(outbox.push({"pulse", "3"}));
    EXPECT_EQ(outbox.unread(), 3u);
}

TEST(EventOutbox, BehindThePageOnlyTheLatestOfEachNameWaits) {
    EventOutbox outbox(1);
    ASSERT_TRUE(outbox.push({"pulse", "0"}));
    for (int i = 1; i <= 10000; ++i) EXPECT_FALSE(outbox.push({"pulse", std::to_string(i)}));
    EXPECT_FALSE(outbox.push({"daemon-down", "null"}));
    // Ten thousand pulses and one outage collapse to two waiting entries, one for each name.
    EXPECT_EQ(outbox.waiting(), 2u);
    EXPECT_EQ(names(outbox.read(1)), std::vector<std::string>{"pulse=10000"});
    EXPECT_EQ(names(outbox.read(1)), std::vector<std::string>{"daemon-down=null"});
    EXPECT_TRUE(outbox.read(1).empty());
    EXPECT_EQ(outbox.unread(), 0u);
}

TEST(EventOutbox, WaitingEventsKeepTheOrderOfTheirLatestOccurrence) {
    EventOutbox outbox(1);
    ASSERT_TRUE(outbox.push({"x", "0"}));
    // This daemon-down waits ahead of pulse only until the later push of the same name replaces
    // it.
    EXPECT_FALSE(outbox.push({"daemon-down", "null"}));
    EXPECT_FALSE(outbox.push({"pulse", "1"}));
    EXPECT_FALSE(outbox.push({"daemon-down", "null"}));
    // The outage came last, so it is read last: the page ends in the state of the last event.
    EXPECT_EQ(names(outbox.read(1)), std::vector<std::string>{"pulse=1"});
    EXPECT_EQ(names(outbox.read(1)), std::vector<std::string>{"daemon-down=null"});
}

TEST(EventOutbox, ReadingSeveralReleasesAsManyAsTheWindowAllows) {
    EventOutbox outbox(2);
    ASSERT_TRUE(outbox.push({"a", "1"}));
    ASSERT_TRUE(outbox.push({"b", "1"}));
    EXPECT_FALSE(outbox.push({"c", "1"}));
    EXPECT_FALSE(outbox.push({"d", "1"}));
    EXPECT_FALSE(outbox.push({"e", "1"}));
    // Two reads free two places, so c and d are released in push order and e keeps waiting.
    EXPECT_EQ(names(outbox.read(2)), (std::vector<std::string>{"c=1", "d=1"}));
    EXPECT_EQ(outbox.unread(), 2u);
    EXPECT_EQ(outbox.waiting(), 1u);
}

TEST(EventOutbox, AFreshDocumentStartsClearAndLateCountsDoNotUnderflow) {
    EventOutbox outbox(1);
    ASSERT_TRUE(outbox.push({"pulse", "1"}));
    EXPECT_FALSE(outbox.push({"pulse", "2"}));
    // reset drops both the unread pulse 1 and the waiting pulse 2.
    outbox.reset();
    EXPECT_EQ(outbox.unread(), 0u);
    EXPECT_EQ(outbox.waiting(), 0u);
    EXPECT_TRUE(outbox.read(5).empty());  // the old document's count arrives after the new one began
    EXPECT_EQ(outbox.unread(), 0u);
    EXPECT_TRUE(outbox.push({"pulse", "3"}));
}

}  // namespace
}  // namespace vorna
