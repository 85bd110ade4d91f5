/*
 * Drives summarize_pulse and summarize_unreachable with daemon pulses given as JSON and checks the
 * TrayUpdate each returns: the status text, the colour level and the notices. Both functions read
 * and change one WatchState, so most tests feed several pulses in order. The first ok pulse primes
 * the state, and later pulses announce only what changed. An outage clock started by
 * summarize_unreachable is settled by the next pulse. The later tests pin the limits on notice
 * titles and bodies, measured in characters after brand_text rewrites them, and pin the byte order
 * of by_job_name.
 */
#include "watcher/summary.h"

#include <gtest/gtest.h>

#include "brand/brand.h"
#include "framework/notification_limits.h"
#include "watcher/pulse.h"

namespace vorna {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// Json::parse throws on invalid text; every pulse written here is valid JSON.
Json pulse(std::string_view text) { return Json::parse(text); }

std::vector<std::string> titles(const TrayUpdate& update) {
    std::vector<std::string> out;
    for (const auto& notice : update.notices) out.push_back(notice.title);
    return out;
}

struct LevelCase {
    const char* pulse;
    StatusLevel level;
    const char* text;
};

// gtest calls this to name a failing case, so the pulse's JSON text is shown instead of the
// struct's raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.pulse; }

class PulseLevelAndText : public ::testing::TestWithParam<LevelCase> {};

TEST_P(PulseLevelAndText, OnAFirstPulse) {
    WatchState state;
    auto update = summarize_pulse(state, pulse(GetParam().pulse));
    EXPECT_EQ(update.level, GetParam().level);
    EXPECT_EQ(update.text, GetParam().text);
}

// Green needs an integer score of at least 90, healthy exactly true, and no open urgent or blind
// entry. With such a score and health, any open urgent or blind entry gives amber. An open entry
// whose severity is exactly "critical" gives red, even with an unknown score or an unhealthy
// daemon. A score that is text, fractional, written with an exponent or above 9223372036854775807
// is unknown. A missing or non-boolean healthy gives grey while the score still shows. Unless ok
// is the boolean true, the text reports the error, with empty brackets when there is none.
INSTANTIATE_TEST_SUITE_P(
    Cases, PulseLevelAndText,
    ::testing::Values(
        LevelCase{R"({"ok":true,"score":95,"grade":"A","healthy":true})", StatusLevel::green, "VORNA-1 95 · A"},
        LevelCase{R"({"ok":true,"score":90,"healthy":true})", StatusLevel::green, "VORNA-1 90 · "},
        LevelCase{R"({"ok":true,"score":89,"grade":"B","healthy":true})", StatusLevel::amber, "VORNA-1 89 · B"},
        LevelCase{R"({"ok":true,"score":-5,"healthy":true})", StatusLevel::amber, "VORNA-1 -5 · "},
        LevelCase{R"({"ok":true,"score":"95","healthy":true})", StatusLevel::grey, "VORNA-1 score unknown"},
        LevelCase{R"({"ok":true,"score":95.5,"healthy":true})", StatusLevel::grey, "VORNA-1 score unknown"},
        LevelCase{R"({"ok":true,"score":1e2,"healthy":true})", StatusLevel::grey, "VORNA-1 score unknown"},
        LevelCase{R"({"ok":true,"score":9223372036854775807,"healthy":true})", StatusLevel::green,
                  "VORNA-1 9223372036854775807 · "},
        LevelCase{R"({"ok":true,"score":9223372036854775808,"healthy":true})", StatusLevel::grey,
                  "VORNA-1 score unknown"},
        LevelCase{R"({"ok":true,"score":-9223372036854775808,"healthy":true})", StatusLevel::amber,
                  "VORNA-1 -9223372036854775808 · "},
        LevelCase{R"({"ok":true,"score":100})", StatusLevel::grey, "VORNA-1 100 · "},
        LevelCase{R"({"ok":true,"score":100,"healthy":"yes"})", StatusLevel::grey, "VORNA-1 100 · "},
        LevelCase{R"({"ok":true,"score":100,"healthy":false})", StatusLevel::grey, "VORNA-1 100 ·  · daemon unhealthy"},
        LevelCase{R"({"ok":true,"score":100,"healthy":false,"urgent":[{"severity":"critical"}]})", StatusLevel::red,
                  "VORNA-1 100 ·  · 1 need you · daemon unhealthy"},
        LevelCase{R"({"ok":true,"score":"x","urgent":[{"severity":"critical"}]})", StatusLevel::red,
                  "VORNA-1 score unknown · 1 need you"},
        LevelCase{R"({"ok":true,"score":99,"healthy":true,"urgent":[{"severity":"critical","acknowledged":true}]})",
                  StatusLevel::green, "VORNA-1 99 · "},
        LevelCase{R"({"ok":true,"score":99,"healthy":true,"urgent":[{"severity":"Critical"}]})", StatusLevel::amber,
                  "VORNA-1 99 ·  · 1 need you"},
        LevelCase{R"({"ok":true,"score":99,"healthy":true,"urgent":[{"acknowledged":"true"}, 7]})", StatusLevel::amber,
                  "VORNA-1 99 ·  · 2 need you"},
        LevelCase{R"({"ok":true,"score":99,"grade":"A","healthy":true,"blind":[{},3]})", StatusLevel::amber,
                  "VORNA-1 99 · A · 2 blind"},
        LevelCase{R"({"ok":false,"error":"disk full","score":99})", StatusLevel::grey,
                  "VORNA-1 could not build its summary (disk full)"},
        LevelCase{R"({"ok":"true","score":99})", StatusLevel::grey, "VORNA-1 could not build its summary ()"},
        LevelCase{R"([1,2])", StatusLevel::grey, "VORNA-1 could not build its summary ()"},
        LevelCase{R"(42)", StatusLevel::grey, "VORNA-1 could not build its summary ()"}));

// On the first ok pulse only critical findings are announced. The two high ones are remembered
// without a notice, so the second pulse that repeats them stays quiet.
TEST(SummarizePulse, FirstPulseAnnouncesOnlyCriticalFindings) {
    WatchState state;
    auto first = summarize_pulse(state, pulse(R"({"ok":true,"score":70,"healthy":true,"urgent":[
        {"id":"c1","severity":"critical","title":"VORNA saw a rootkit"},
        {"id":"h1","severity":"high","title":"one"},{"id":"h2","severity":"high","title":"two"}]})"));
    EXPECT_EQ(first.level, StatusLevel::red);
    ASSERT_EQ(first.notices.size(), 1u);
    // The title names the severity; the body is the finding's title with "VORNA" rewritten to
    // "VORNA-1".
    EXPECT_EQ(first.notices[0].title, "VORNA-1: critical finding");
    EXPECT_EQ(first.notices[0].body, "VORNA-1 saw a rootkit");
    EXPECT_TRUE(state.primed);
    EXPECT_TRUE(state.below90_notified);  // a score already low at start is not announced

    auto again = summarize_pulse(state, pulse(R"({"ok":true,"score":70,"healthy":true,"urgent":[
        {"id":"h1","severity":"high"},{"id":"h2","severity":"high"}]})"));
    EXPECT_TRUE(again.notices.empty());
}

TEST(SummarizePulse, LimitsFindingNoticesToThreeAndCountsTheRest) {
    WatchState state;
    // This pulse only primes the state, so the next pulse's findings count as new.
    summarize_pulse(state, pulse(R"({"ok":true,"score":95,"healthy":true})"));
    auto update = summarize_pulse(state, pulse(R"({"ok":true,"score":95,"healthy":true,"urgent":[
        {"id":"a","severity":"high","title":"A"},{"id":"b","title":"B"},{"title":"no id"},
        {"id":"c","severity":"low","title":"C"},{"id":"d","severity":"low"},{"id":"e","severity":"low"}]})"));
    // All six entries count toward "need you", including the one with no id.
    EXPECT_EQ(update.text, "VORNA-1 95 ·  · 6 need you");
    // The entry without an id gets no notice and is not counted among the rest. a, b and c take
    // the three notices, and d and e make the "2 more". b has no severity, which leaves an empty
    // word before "finding".
    EXPECT_EQ(titles(update), (std::vector<std::string>{"VORNA-1: high finding", "VORNA-1:  finding",
                                                        "VORNA-1: low finding", "VORNA-1: more findings"}));
    EXPECT_EQ(update.notices[3].body, "2 more need you — open VORNA-1.");
    EXPECT_EQ(update.notices[1].body, "B");
}

TEST(SummarizePulse, RemembersFindingIdsForGood) {
    WatchState state;
    summarize_pulse(state, pulse(R"({"ok":true,"score":95,"healthy":true})"));
    auto seen = summarize_pulse(state, pulse(R"({"ok":true,"score":95,"urgent":[{"id":"x","title":"t"}]})"));
    EXPECT_EQ(seen.notices.size(), 1u);
    // A pulse without x does not forget it: seen ids are kept for good, unlike blind collectors.
    summarize_pulse(state, pulse(R"({"ok":true,"score":95})"));
    auto back = summarize_pulse(state, pulse(R"({"ok":true,"score":95,"urgent":[{"id":"x","title":"t"}]})"));
    EXPECT_TRUE(back.notices.empty());
    // acknowledged findings are neither announced nor remembered
    auto acked = summarize_pulse(state, pulse(R"({"ok":true,"score":95,"urgent":[{"id":"y","acknowledged":true}]})"));
    EXPECT_TRUE(acked.notices.empty());
    EXPECT_FALSE(state.seen_ids.contains("y"));
    // an acknowledged flag given as a string still counts as open
    auto text_flag =
        summarize_pulse(state, pulse(R"({"ok":true,"score":95,"urgent":[{"id":"z","acknowledged":"true"}]})"));
    EXPECT_EQ(text_flag.notices.size(), 1u);
}

TEST(SummarizePulse, CutsFindingBodiesAfterBrandRewriting) {
    WatchState state;
    state.primed = true;
    // "VORNA " plus 193 x plus one three-byte character is 200 characters; the rewriting adds two,
    // giving 202.
    std::string title = "VORNA " + std::string(193, 'x') + "\xE2\x82\xAC";  // 200 characters before rewriting
    Json value = {{"ok", true}, {"score", 95}, {"urgent", Json::array({{{"id", "long"}, {"title", title}}})}};
    auto update = summarize_pulse(state, value);
    ASSERT_EQ(update.notices.size(), 1u);
    // The body keeps 180 characters of the rewritten text, "VORNA-1 " (8) plus 172 x. It drops the
    // three-byte character whole and adds no ellipsis.
    EXPECT_EQ(update.notices[0].body, "VORNA-1 " + std::string(172, 'x'));

    Json wide = {
        {"ok", true},
        {"score", 95},
        {"urgent", Json::array({{{"id", "w"}, {"title", std::string("\xF0\x9F\x98\x80") + std::string(185, 'y')}}})}};
    auto cut = summarize_pulse(state, wide);
    // One four-byte character plus 185 y is 186 characters. The cut keeps 180 of them, the
    // four-byte character and 179 y, without splitting a character.
    EXPECT_EQ(cut.notices[0].body, "\xF0\x9F\x98\x80" + std::string(179, 'y'));
}

TEST(SummarizePulse, AnnouncesNewlyBlindCollectorsSortedByJob) {
    WatchState state;
    // This first pulse primes the state, so "old" is remembered without a notice.
    summarize_pulse(state, pulse(R"({"ok":true,"score":95,"healthy":true,"blind":[{"job":"old","label":"Old"}]})"));
    auto update = summarize_pulse(state, pulse(R"({"ok":true,"score":95,"healthy":true,"blind":[
        {"job":"old","label":"Old"},{"job":"net","label":"Network"},{"job":"disk","label":"Disk"}]})"));
    ASSERT_EQ(update.notices.size(), 1u);
    EXPECT_EQ(update.notices[0].title, "VORNA-1: collector blind");
    // Only the new collectors are listed, ordered by job. disk sorts before net, so Disk comes
    // before Network whatever the pulse order.
    EXPECT_EQ(update.notices[0].body, "Not reporting: Disk, Network. Unobserved is not clean.");

    auto same = summarize_pulse(state, pulse(R"({"ok":true,"score":95,"blind":[
        {"job":"net","label":"Network"},{"job":"disk","label":"Disk"}]})"));
    EXPECT_TRUE(same.notices.empty());
    // disk stays blind, but net drops out of the remembered set, which holds only the latest ok
    // pulse's collectors.
    summarize_pulse(state, pulse(R"({"ok":true,"score":95,"blind":[{"job":"disk"}]})"));
    // net counts as new again once it returns.
    auto again = summarize_pulse(state, pulse(R"({"ok":true,"score":95,"blind":[{"job":"net","label":"Network"}]})"));
    ASSERT_EQ(again.notices.size(), 1u);
    EXPECT_EQ(again.notices[0].body, "Not reporting: Network. Unobserved is not clean.");
    // a pulse that is not ok leaves the remembered collectors alone
    summarize_pulse(state, pulse(R"({"ok":false})"));
    EXPECT_TRUE(state.blind_jobs.contains("net"));
}

TEST(SummarizePulse, EqualJobsKeepTheirOrder) {
    WatchState state;
    state.primed = true;
    auto update = summarize_pulse(state, pulse(R"({"ok":true,"blind":[{"job":"b","label":"B2"},
        {"job":"a","label":"A"},{"job":"b","label":"B1"},{"label":"none"},3]})"));
    // The sort is stable. The entry with no job and the non-object 3, which gives an empty label,
    // both sort as an empty job first in input order. The two b entries keep B2 before B1.
    EXPECT_EQ(update.notices[0].body, "Not reporting: none, , A, B2, B1. Unobserved is not clean.");
}

std::size_t chars(std::string_view text) {
    // Counts code points by skipping UTF-8 continuation bytes (10xxxxxx); a four-byte character
    // counts once.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

Json blind_of(const std::vector<std::string>& labels) {
    Json blind = Json::array();
    for (std::size_t i = 0; i < labels.size(); ++i)
        blind.push_back({{"job", "j" + std::to_string(100 + i)}, {"label", labels[i]}});
    return blind;
}

std::vector<std::string> wifi_labels(int count) {
    std::vector<std::string> labels;
    for (int n = 1; n <= count; ++n) labels.push_back("Wi-Fi scanner on channel " + std::to_string(n));
    return labels;
}

// However many collectors go blind at once, the notice's own words stay whole: the list of labels
// is shortened and ends with "…" so that the body as shown, after the brand rewriting, keeps within
// what a notification shows.
TEST(SummarizePulse, ACollectorBlindBodyShortensItsLabelsToKeepItsSentence) {
    const std::string head = "Not reporting: ";
    const std::string tail = ". Unobserved is not clean.";
    // room is what the label list may take, in characters, once the fixed head and tail are
    // counted.
    const std::size_t room = notification_body_chars - chars(head) - chars(tail);
    // shown_at_least bounds how much a cut may waste. The sixteen labels may end one character
    // short of the limit. A label exactly room long, and one a character longer that must be cut,
    // both fill the limit exactly. For "VORNA " words, which grow to eight characters when
    // rewritten, the cut may fall up to eight short.
    const struct {
        const char* name;
        std::vector<std::string> labels;
        std::size_t shown_at_least;  // characters of the body as shown
    } cases[] = {
        {"sixteen collectors", wifi_labels(16), notification_body_chars - 1},
        {"one label that fills the room", {std::string(room, 'x')}, notification_body_chars},
        {"one character more", {std::string(room + 1, 'x')}, notification_body_chars},
        {"a label longer than any body", {std::string(100000, 'x')}, notification_body_chars},
        {"wide characters",
         {std::string(50, 'a') +
          [] {
              std::string wide;
              // 400 four-byte characters, so the cut is measured in characters rather than bytes.
              for (int i = 0; i < 400; ++i) wide += "\xF0\x9F\x98\x80";
              return wide;
          }()},
         notification_body_chars},
        {"words that the rewriting lengthens",
         {[] {
             std::string words;
             // Each "VORNA " becomes eight characters once rewritten.
             for (int i = 0; i < 80; ++i) words += "VORNA ";
             return words;
         }()},
         notification_body_chars - 8},
    };
    for (const auto& c : cases) {
        WatchState state;
        state.primed = true;
        auto update = summarize_pulse(state, Json{{"ok", true}, {"blind", blind_of(c.labels)}});
        ASSERT_EQ(update.notices.size(), 1u) << c.name;
        const std::string& body = update.notices[0].body;
        std::string joined;
        for (const auto& label : c.labels) joined += (joined.empty() ? "" : ", ") + label;
        // Lengths are checked on the body as shown, after brand_text.
        const std::string shown = brand_text(body);
        EXPECT_LE(chars(shown), notification_body_chars) << c.name;
        EXPECT_GE(chars(shown), c.shown_at_least) << c.name;
        ASSERT_TRUE(body.starts_with(head)) << c.name;
        ASSERT_TRUE(body.ends_with(tail)) << c.name;
        std::string labels = body.substr(head.size(), body.size() - head.size() - tail.size());
        // When the body's byte length equals head, joined labels and tail together, nothing was
        // cut. Otherwise the label list must end in the three-byte ellipsis, be a prefix of the
        // joined labels, and leave no space before the ellipsis.
        if (head.size() + joined.size() + tail.size() == body.size()) {
            EXPECT_EQ(labels, joined) << c.name;
        } else {
            ASSERT_TRUE(labels.ends_with("\u2026")) << c.name;
            // Strips the ellipsis bytes before the prefix check.
            labels.resize(labels.size() - std::string("\u2026").size());
            EXPECT_TRUE(joined.starts_with(labels)) << c.name;
            EXPECT_FALSE(labels.ends_with(" ")) << c.name;
        }
    }
}

// The same holds for the one fixed title that takes a daemon text.
TEST(SummarizePulse, AFindingTitleShortensItsSeverityToKeepItsWords) {
    WatchState state;
    state.primed = true;
    // A 300-character severity overflows the title. It is cut with an ellipsis inside the title,
    // so " finding" stays whole and the shown title is exactly notification_title_chars long.
    const std::string severity(300, 's');
    auto update = summarize_pulse(
        state,
        Json{{"ok", true},
             {"urgent", Json::array({{{"id", "a"}, {"severity", severity}}, {{"id", "b"}, {"severity", "high"}}})}});
    ASSERT_EQ(update.notices.size(), 2u);
    const std::string& title = update.notices[0].title;
    EXPECT_EQ(chars(brand_text(title)), notification_title_chars);
    EXPECT_TRUE(title.starts_with("VORNA-1: sss")) << title;
    EXPECT_TRUE(title.ends_with("s\u2026 finding")) << title;
    // The cut applies per notice; the second finding's title is untouched.
    EXPECT_EQ(update.notices[1].title, "VORNA-1: high finding");
}

TEST(SummarizePulse, AnnouncesEachFallBelowNinetyOnce) {
    WatchState state;
    auto score = [&](int value) {
        return summarize_pulse(state, Json{{"ok", true}, {"score", value}, {"healthy", true}});
    };
    // Starting at 95 leaves the below-90 flag clear.
    EXPECT_TRUE(score(95).notices.empty());
    // Going from 95 to 85 crosses below 90, which is announced once and sets the flag.
    auto fell = score(85);
    ASSERT_EQ(fell.notices.size(), 1u);
    EXPECT_EQ(fell.notices[0].title, "VORNA-1 score fell to 85");
    EXPECT_EQ(fell.notices[0].body, "Below 90. Open VORNA-1 to see what changed.");
    EXPECT_TRUE(score(80).notices.empty());
    // A pulse with no score neither sets nor clears the flag.
    EXPECT_TRUE(summarize_pulse(state, pulse(R"({"ok":true})")).notices.empty());  // no score: unchanged
    EXPECT_TRUE(score(70).notices.empty());
    // A score of 90 clears the flag, so the fall to -3 is announced again.
    EXPECT_TRUE(score(90).notices.empty());
    EXPECT_EQ(score(-3).notices.size(), 1u);
}

TEST(SummarizePulse, NotOkPulsesDoNotPrime) {
    WatchState state;
    // A pulse that is not ok neither primes the state nor records finding ids.
    summarize_pulse(state, pulse(R"({"ok":false,"urgent":[{"id":"a"}]})"));
    EXPECT_FALSE(state.primed);
    EXPECT_TRUE(state.seen_ids.empty());
    // This ok pulse is therefore the first one, so its high finding is remembered quietly.
    auto first_ok = summarize_pulse(state, pulse(R"({"ok":true,"score":95,"urgent":[{"id":"a","severity":"high"}]})"));
    EXPECT_TRUE(first_ok.notices.empty());
}

TEST(SummarizeUnreachable, AnnouncesAnOutageAfterSixtySecondsAndItsEnd) {
    WatchState state;
    summarize_pulse(state, pulse(R"({"ok":true,"score":95,"healthy":true})"));
    // The time point is 1000 s after the clock's epoch; only the differences from it matter.
    std::chrono::steady_clock::time_point start{1000s};
    // The outage clock starts at the first unreachable call; at 31 s there is still no notice.
    for (auto at : {0s, 1s, 3s, 7s, 15s, 31s}) {
        auto update = summarize_unreachable(state, start + at);
        EXPECT_EQ(update.text, "VORNA-1 daemon unreachable — retrying");
        EXPECT_EQ(update.level, StatusLevel::grey);
        EXPECT_TRUE(update.notices.empty()) << at.count();
    }
    // 61 s after the first call passes the 60 s threshold and gives one notice.
    auto late = summarize_unreachable(state, start + 61s);
    ASSERT_EQ(late.notices.size(), 1u);
    EXPECT_EQ(late.notices[0].title, "VORNA-1 daemon unreachable");
    EXPECT_EQ(late.notices[0].body, "No live insight: monitoring may be down. Check `vorna serve`.");
    // An announced outage is not announced again.
    EXPECT_TRUE(summarize_unreachable(state, start + 200s).notices.empty());

    // Any pulse, even one that is not ok, ends the announced outage with its own notice, while the
    // text still reports the pulse.
    auto back = summarize_pulse(state, pulse(R"({"ok":false,"error":"disk full"})"));
    EXPECT_EQ(back.text, "VORNA-1 could not build its summary (disk full)");
    EXPECT_EQ(titles(back), std::vector<std::string>{"VORNA-1 daemon reachable again"});
    EXPECT_EQ(back.notices[0].body, "Live insight resumed.");
    // The outage is settled, so a later pulse says nothing more about it.
    EXPECT_TRUE(summarize_pulse(state, pulse(R"({"ok":true,"score":95})")).notices.empty());
}

TEST(SummarizeUnreachable, ExactlySixtySecondsCountsAndShortOutagesStayQuiet) {
    WatchState state;
    std::chrono::steady_clock::time_point start{5s};
    summarize_unreachable(state, start);
    // 59 s is below the threshold.
    EXPECT_TRUE(summarize_unreachable(state, start + 59s).notices.empty());
    // The pulse clears down_since, so this 59 s outage never gets a notice.
    summarize_pulse(state, pulse(R"({"ok":true})"));
    EXPECT_FALSE(state.down_since.has_value());
    // a new outage starts its own clock
    summarize_unreachable(state, start + 100s);
    EXPECT_TRUE(summarize_unreachable(state, start + 159s).notices.empty());
    // 160 − 100 = 60 s, exactly the threshold, which counts.
    EXPECT_EQ(summarize_unreachable(state, start + 160s).notices.size(), 1u);
}

TEST(SummarizePulse, OrdersNoticesOfOnePulse) {
    WatchState state;
    summarize_pulse(state, pulse(R"({"ok":true,"score":95,"healthy":true})"));
    // An outage from 0 s to 60 s is announced, so the next pulse carries "reachable again".
    summarize_unreachable(state, std::chrono::steady_clock::time_point{0s});
    summarize_unreachable(state, std::chrono::steady_clock::time_point{60s});
    auto update = summarize_pulse(state, pulse(R"({"ok":true,"score":50,"healthy":true,
        "urgent":[{"id":"1"},{"id":"2"},{"id":"3"},{"id":"4"}],"blind":[{"job":"j","label":"J"}]})"));
    // Notices come in a fixed order: reachable again, then findings (three plus "more findings"
    // for the fourth), then collector blind, then score fell. Ids 1 to 4 have no severity, hence
    // the empty word.
    EXPECT_EQ(titles(update),
              (std::vector<std::string>{"VORNA-1 daemon reachable again", "VORNA-1:  finding", "VORNA-1:  finding",
                                        "VORNA-1:  finding", "VORNA-1: more findings", "VORNA-1: collector blind",
                                        "VORNA-1 score fell to 50"}));
}

// by_job_name is a strict less-than on job names compared byte by byte as unsigned values. A
// prefix sorts first, equal names are not less, and uppercase sorts before lowercase.
TEST(ByJobName, ComparesBytes) {
    EXPECT_TRUE(by_job_name({"disk", ""}, {"net", ""}));
    EXPECT_FALSE(by_job_name({"net", ""}, {"disk", ""}));
    EXPECT_TRUE(by_job_name({"ab", ""}, {"abc", ""}));
    EXPECT_FALSE(by_job_name({"a", ""}, {"a", ""}));
    EXPECT_TRUE(by_job_name({"Z", ""}, {"a", ""}));
    EXPECT_TRUE(by_job_name({"z", ""}, {"\xC3\xA9", ""}));  // bytes above 0x7F sort last
}

}  // namespace
}  // namespace vorna
