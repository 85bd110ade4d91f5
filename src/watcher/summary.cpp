/*
 * Turns each pulse, or each failed poll, into a tray update: a level, a status line and the
 * notices to show. summarize_pulse and summarize_unreachable share one WatchState across calls. It
 * holds the finding ids and blind jobs already seen, whether a first ok pulse has been summarized
 * (primed), the below-90 and unreachable flags, and when the daemon was first found down. The
 * first ok pulse only records state and announces critical findings, so later pulses notify only
 * what changed.
 */
#include "watcher/summary.h"

#include <algorithm>
#include <string_view>

#include "brand/brand.h"
#include "framework/notification_limits.h"
#include "text/char_prefix.h"
#include "text/white_space.h"
#include "watcher/pulse.h"

namespace vorna {

namespace {

constexpr std::size_t max_finding_notices = 3;
constexpr std::size_t finding_body_chars = 180;
constexpr std::int64_t good_score = 90;
constexpr auto unreachable_after = std::chrono::seconds(60);

std::string text_of(std::string_view view) { return std::string(view); }

bool shown_within(const std::string& text, std::size_t max_chars) { return char_count(brand_text(text)) <= max_chars; }

// `before`, `inserted` and `after` in a row. Where the notification's cap (`max_chars`, counted as
// shown: after the brand rewriting) would cut it, `inserted` is shortened and ends with "…"
// instead, so that the notice's own words stay whole.
std::string fitted(std::string_view before, std::string_view inserted, std::string_view after, std::size_t max_chars) {
    std::string whole = text_of(before) + text_of(inserted) + text_of(after);
    if (shown_within(whole, max_chars)) return whole;
    constexpr std::string_view ellipsis = "\u2026";
    const std::size_t fixed = char_count(before) + char_count(ellipsis) + char_count(after);
    // the rewriting only lengthens a text, so no more of the insert than this can stay
    std::size_t keep = max_chars > fixed ? max_chars - fixed : 0;
    // keep starts at the cap minus the fixed parts: with the collector texts, 15+1+26 = 42, so a
    // cap of 100 gives 58. If brand rewriting still makes the text too long, keep shrinks by one
    // character at a time. At keep 0 the text is returned even if it is still over the cap, so the
    // loop always ends.
    for (;; --keep) {
        std::string_view head = char_prefix(inserted, keep);
        // White space at the end of the cut is dropped before the ellipsis, and a head that is all
        // white space becomes empty.
        const std::string_view trimmed = strip_white_space(head);
        head = head.substr(
            0, trimmed.empty() ? 0 : static_cast<std::size_t>(trimmed.data() + trimmed.size() - head.data()));
        std::string text = text_of(before) + text_of(head) + text_of(ellipsis) + text_of(after);
        if (keep == 0 || shown_within(text, max_chars)) return text;
    }
}

Notice reachable_again_notice() { return {"VORNA-1 daemon reachable again", "Live insight resumed."}; }

Notice unreachable_notice() {
    return {"VORNA-1 daemon unreachable", "No live insight: monitoring may be down. Check `vorna serve`."};
}

Notice finding_notice(const UrgentFinding& finding) {
    return {fitted("VORNA-1: ", finding.severity, " finding", notification_title_chars),
            text_of(char_prefix(brand_text(finding.title), finding_body_chars))};
}

Notice more_findings_notice(std::size_t more) {
    return {"VORNA-1: more findings", std::to_string(more) + " more need you — open VORNA-1."};
}

Notice collector_blind_notice(std::string_view labels) {
    return {"VORNA-1: collector blind",
            fitted("Not reporting: ", labels, ". Unobserved is not clean.", notification_body_chars)};
}

Notice score_fell_notice(std::int64_t score) {
    return {"VORNA-1 score fell to " + std::to_string(score), "Below 90. Open VORNA-1 to see what changed."};
}

// Order settles overlaps. An open critical finding gives red even with no score or an unhealthy
// daemon. Otherwise a missing score, or health not confirmed true, gives grey before any amber
// check. Score 95 and healthy with one blind collector gives amber; with nothing open or blind it
// gives green.
StatusLevel pick_level(const Pulse& pulse, bool critical, std::size_t open_findings) {
    if (critical) return StatusLevel::red;
    if (!pulse.score) return StatusLevel::grey;
    if (pulse.healthy != true) return StatusLevel::grey;
    if (open_findings > 0 || !pulse.blind.empty()) return StatusLevel::amber;
    if (*pulse.score < good_score) return StatusLevel::amber;
    return StatusLevel::green;
}

std::string status_text(const Pulse& pulse, std::size_t open_findings) {
    // Score 87, grade B, two open findings and healthy false give the prefix, then 87 · B · 2 need
    // you · daemon unhealthy. An absent healthy adds nothing.
    std::string text = pulse.score ? "VORNA-1 " + std::to_string(*pulse.score) + " · " + text_of(pulse.grade)
                                   : std::string("VORNA-1 score unknown");
    if (open_findings > 0) text += " · " + std::to_string(open_findings) + " need you";
    if (!pulse.blind.empty()) text += " · " + std::to_string(pulse.blind.size()) + " blind";
    if (pulse.healthy == false) text += " · daemon unhealthy";
    return text;
}

// Remembers each new id; gives the findings to announce (all new ones once primed, else only the
// critical ones, so the state found at start stays quiet).
std::vector<const UrgentFinding*> new_findings(WatchState& state, const std::vector<const UrgentFinding*>& open) {
    std::vector<const UrgentFinding*> marked;
    for (const auto* finding : open) {
        // Findings without an id are never remembered or announced. Ids are recorded even while
        // unprimed, so a non-critical finding present at start is never announced later.
        if (finding->id.empty() || state.seen_ids.contains(finding->id)) continue;
        state.seen_ids.emplace(finding->id);
        if (state.primed || finding->severity == "critical") marked.push_back(finding);
    }
    return marked;
}

void add_finding_notices(std::vector<Notice>& notices, const std::vector<const UrgentFinding*>& marked) {
    // At most three notices name findings. Five marked findings give three notices plus one saying
    // 2 more.
    for (std::size_t i = 0; i < marked.size() && i < max_finding_notices; ++i) {
        notices.push_back(finding_notice(*marked[i]));
    }
    if (marked.size() > max_finding_notices)
        notices.push_back(more_findings_notice(marked.size() - max_finding_notices));
}

void add_blind_notice(WatchState& state, std::vector<Notice>& notices, const std::vector<BlindCollector>& blind) {
    // Unprimed calls only record the current jobs, so collectors already blind at start are not
    // announced.
    if (state.primed) {
        std::vector<BlindCollector> fresh;
        for (const auto& collector : blind) {
            if (!state.blind_jobs.contains(collector.job)) fresh.push_back(collector);
        }
        if (!fresh.empty()) {
            // Sorting by job makes the label order independent of the pulse's order, and
            // stable_sort keeps entries that share a job in the order received.
            std::stable_sort(fresh.begin(), fresh.end(), by_job_name);
            std::string labels;
            for (const auto& collector : fresh) {
                if (!labels.empty()) labels += ", ";
                labels += collector.label;
            }
            notices.push_back(collector_blind_notice(labels));
        }
    }
    // The set is replaced rather than merged, so a collector that recovers and goes blind again is
    // announced again.
    std::set<std::string, std::less<>> current;
    for (const auto& collector : blind) current.emplace(collector.job);
    state.blind_jobs = std::move(current);
}

}  // namespace

TrayUpdate summarize_pulse(WatchState& state, const nlohmann::json& value) {
    TrayUpdate update;
    // Any pulse shows the daemon is reachable, so the outage state is reset first, even for a
    // pulse that is not ok. The reachable-again notice only follows an unreachable one.
    if (state.unreachable_notified) update.notices.push_back(reachable_again_notice());
    state.down_since.reset();
    state.unreachable_notified = false;

    Pulse pulse = read_pulse(value);
    // A pulse that is not ok returns before priming or touching seen ids, so the next ok pulse is
    // still treated as the first.
    if (!pulse.ok) {
        update.text = "VORNA-1 could not build its summary (" + text_of(pulse.error) + ")";
        update.level = StatusLevel::grey;
        return update;
    }

    // These pointers point into pulse.urgent and are used and dropped within this call, while
    // pulse is alive.
    std::vector<const UrgentFinding*> open;
    for (const auto& finding : pulse.urgent) {
        if (!finding.acknowledged) open.push_back(&finding);
    }
    bool critical = std::any_of(open.begin(), open.end(), [](auto* f) { return f->severity == "critical"; });

    update.level = pick_level(pulse, critical, open.size());
    update.text = status_text(pulse, open.size());
    if (!open.empty()) add_finding_notices(update.notices, new_findings(state, open));
    add_blind_notice(state, update.notices, pulse.blind);
    if (pulse.score) {
        bool below = *pulse.score < good_score;
        // The below-90 notice fires once per drop: the flag stays set while the score is under 90
        // and clears when it recovers. A missing score leaves the flag as it was, and during
        // priming a low score only sets the flag.
        if (below && state.primed && !state.below90_notified) update.notices.push_back(score_fell_notice(*pulse.score));
        state.below90_notified = below;
    }
    state.primed = true;
    return update;
}

TrayUpdate summarize_unreachable(WatchState& state, std::chrono::steady_clock::time_point now) {
    TrayUpdate update{.text = "VORNA-1 daemon unreachable — retrying", .notices = {}, .level = StatusLevel::grey};
    // down_since keeps the first failure time across calls. Failures at 0 s and 30 s stay quiet,
    // one at 61 s gives the notice, and it does not repeat until a pulse resets the state.
    if (!state.down_since) state.down_since = now;
    if (!state.unreachable_notified && now - *state.down_since >= unreachable_after) {
        state.unreachable_notified = true;
        update.notices.push_back(unreachable_notice());
    }
    return update;
}

}  // namespace vorna
