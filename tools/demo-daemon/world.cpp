/*
 * Builds the demo daemon's monitoring world from a seeded generator and serves it as JSON for the
 * client's state, pulse and action requests. All seeded values come from one std::mt19937_64
 * stream in the constructor, so changing the order or number of draws changes every later value
 * for the same seed. Each public method takes mutex_, and every mutation ends in changed(), which
 * bumps version_ so that state_text rebuilds its cache and wait_for_change wakes its waiters. Work
 * that finishes later (collector runs, fix drafts and applies) is queued in pending_ and only
 * takes effect when advance() is called after its due time.
 */
#include "world.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>

#include "http_reply.h"

namespace vorna::demo {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Caps for the pulse's urgent list, the score history and the emerging findings that "critical"
// steps accumulate.
constexpr std::size_t max_urgent = 200;
constexpr std::size_t max_history = 200;
constexpr std::size_t max_emerging = 20;
// The error text given to the collector that the "blind" step takes down.
constexpr std::string_view blind_error =
    "stopped reporting: no data for 3 scheduled runs\nthe collector process does not answer VORNA";

// Wall-clock Unix seconds, used for every timestamp the client sees; the steady clock is used only
// for the pending-change due times.
std::int64_t unix_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Thresholds are inclusive lower bounds: 95 gives "excellent", 90 "good", 89 "fair", 64 "poor".
std::string grade_of(int score) {
    if (score >= 95) return "excellent";
    if (score >= 90) return "good";
    if (score >= 80) return "fair";
    if (score >= 65) return "weak";
    return "poor";
}

// Lower ranks are graver; any unknown severity ranks 9, so it sorts after "low" and is left out of
// urgent, next steps and the per-severity counts.
int severity_rank(std::string_view severity) {
    if (severity == "critical") return 0;
    if (severity == "high") return 1;
    if (severity == "medium") return 2;
    if (severity == "low") return 3;
    return 9;
}

// Urgent means critical or high.
bool is_urgent(const FindingRecord& f) { return severity_rank(f.spec->severity) <= 1; }

// Only ASCII A to Z are folded; other bytes, including UTF-8, pass through unchanged.
std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Each unit takes over at twice its size: 119 gives "119 seconds ago", 120 gives "2 minutes ago",
// 7199 gives "119 minutes ago", 172800 gives "2 days ago".
std::string age_words(std::int64_t seconds) {
    if (seconds < 120) return std::to_string(seconds) + " seconds ago";
    if (seconds < 7200) return std::to_string(seconds / 60) + " minutes ago";
    if (seconds < 172800) return std::to_string(seconds / 3600) + " hours ago";
    return std::to_string(seconds / 86400) + " days ago";
}

// The string member, or nothing when it is absent or of another type.
const std::string* string_member(const json& body, const char* key) {
    // Checking is_object first keeps find() away from arrays and scalars, so a body of any JSON
    // type is handled without an exception.
    if (!body.is_object()) return nullptr;
    auto it = body.find(key);
    if (it == body.end() || !it->is_string()) return nullptr;
    // The pointer refers into body, so it stays valid only while body lives and is not modified.
    return it->get_ptr<const std::string*>();
}

// Formats as UTC with a trailing Z; 32 bytes hold the 20-character result.
std::string iso_time(std::int64_t unix_seconds) {
    std::time_t t = static_cast<std::time_t>(unix_seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// The record-keeping lines every finding carries after its own evidence.
std::vector<std::string> evidence_lines(const FindingRecord& f) {
    // Only the host value "wsl" selects the WSL description; every other host value gets the
    // Windows one.
    std::string machine =
        f.spec->host == "wsl" ? "WSL (Debian 12) on DESKTOP-7Q2M4LK" : "DESKTOP-7Q2M4LK (Windows 11 23H2)";
    // The record name reuses the finding id without its two-character "f-" prefix, so f-1a2b3c4d
    // gives ev-1a2b3c4d.
    return {
        "first seen by the " + std::string(f.spec->job) + " collector on " + machine + " at " + iso_time(f.first_seen),
        "seen " + std::to_string(f.times_seen) + " times since then; VORNA compares each run with the last one",
        "evidence record ev-" + f.id.substr(2) + " is kept for 30 days under the service's data folder",
        "the raw collector output of the last run is attached to that record, with its hash and time stamp",
    };
}

// Every refusal body has the same shape: a single "message" member.
ActionReply refuse(int status, std::string message) { return {status, json{{"message", std::move(message)}}}; }

}  // namespace

World::World(const WorldOptions& options) : options_(options) {
    // pick(n) yields 0 to n-1, for example pick(6) is 0 to 5.
    std::mt19937_64 rng(options_.seed);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
    std::int64_t now = unix_now();

    // The base score lands in 91 to 96 and the low score in 82 to 87; the world starts at the
    // base.
    base_score_ = 91 + pick(6);
    low_score_ = 82 + pick(6);
    score_ = base_score_;

    for (const auto& spec : collector_specs()) {
        CollectorRecord c;
        c.spec = &spec;
        // Puts each collector's last run between 30 and interval-1 seconds ago; with interval 3600
        // that is 30 to 3599 seconds. The max keeps pick's argument at least 1 when interval is 30
        // or less.
        c.ts = now - 30 - pick(std::max(1, spec.interval - 30));
        collectors_.push_back(c);
    }
    // One collector that never ran, one that is late, one whose last run failed.
    find_collector("usb_devices")->ts = 0;
    auto* late = find_collector("wsl_packages");
    late->stale = true;
    late->ts = now - 3 * 86400 - pick(3600);
    // Only a finish_run on blind_job_ clears an error, so this error stays through later runs of
    // this collector.
    find_collector("accounts")->error =
        "access denied while reading the local security database\nrun the VORNA service with administrator rights";
    static constexpr std::string_view blind_candidates[] = {"firewall", "ports", "defender", "autoruns"};
    // The "blind" and "recover" steps, and the error clearing in advance(), all act on this one
    // seeded collector.
    blind_job_ = std::string(blind_candidates[pick(4)]);

    // How many places each template reports: seeded, the same in every copy, findings_per_scale in all.
    auto specs = finding_specs();
    std::vector<int> counts;
    int total = 0;
    for (const auto& spec : specs) {
        // Each template starts at the smaller of its max_repeat and its number of places, so i
        // below always indexes an existing place.
        counts.push_back(std::min<int>(spec.max_repeat, static_cast<int>(spec.wheres.size())));
        total += counts.back();
    }
    // Random templates lose one place at a time, never below one, until the sum is
    // findings_per_scale; a sum of 55 takes 15 decrements.
    while (total > findings_per_scale) {
        std::size_t i = static_cast<std::size_t>(pick(static_cast<int>(counts.size())));
        if (counts[i] > 1) {
            --counts[i];
            --total;
        }
    }
    int scale = std::max(1, options_.scale);
    // Each copy repeats the same counts and places; copies after the first add a suffix, so copy
    // index 1 gives "(instance 2)".
    for (int copy = 0; copy < scale; ++copy) {
        for (std::size_t s = 0; s < specs.size(); ++s) {
            const FindingSpec& spec = specs[s];
            for (int i = 0; i < counts[s]; ++i) {
                FindingRecord f;
                f.id = next_id("f-");
                f.spec = &spec;
                f.where = std::string(spec.wheres[static_cast<std::size_t>(i)]);
                if (copy > 0) f.where += " (instance " + std::to_string(copy + 1) + ")";
                // first_seen is 1 hour to just under 21 days ago, and times_seen is 1 to 40.
                f.first_seen = now - 3600 - pick(20 * 86400);
                f.times_seen = 1 + pick(40);
                // The findings already there at start are known; critical ones were acknowledged.
                f.acknowledged = spec.severity == "critical" || (spec.severity == "high" && pick(3) == 0);
                findings_.push_back(std::move(f));
            }
        }
    }

    for (const auto& spec : question_specs()) add_question(spec);
    for (const auto& spec : fix_specs()) add_fix(spec, spec.status);

    // The history starts 9 to 12 points under the base and climbs linearly over 30 daily points.
    // With base 93 and start 82, day 15 gives 82 + 11*15/29 = 87, then a jitter of -1 to +1.
    int start = base_score_ - 9 - pick(4);
    for (int day = 30; day >= 1; --day) {
        int value = start + (base_score_ - start) * (30 - day) / 29 + pick(3) - 1;
        // Day 30 sits at the start and day 1 at the base, each with jitter; timestamps get up to
        // an hour of random offset, and values are clamped to 0 to 100.
        history_.emplace_back(now - day * 86400 - pick(3600), std::clamp(value, 0, 100));
    }
    // Two closing points: one 6 hours ago just under the base, and one at the current score.
    history_.emplace_back(now - 6 * 3600, base_score_ - 1);
    history_.emplace_back(now, score_);
}

std::string World::next_id(std::string_view prefix) {
    // Multiplying by an odd constant is a bijection, so the ids never repeat.
    std::uint32_t value = (++id_counter_ * 0x9E3779B1u) ^ static_cast<std::uint32_t>(options_.seed * 0x85EBCA6Bu);
    char hex[16];
    // Eight lower-case hex digits, zero-padded, so every id has the same length.
    std::snprintf(hex, sizeof hex, "%08x", value);
    return std::string(prefix) + hex;
}

void World::add_question(const QuestionSpec& spec) { questions_.push_back({next_id("q-"), &spec}); }

void World::add_fix(const FixSpec& spec, std::string_view status) {
    // A fix whose starting status is "draft_failed" gets generation_failed set, which makes
    // build_state add its generation error.
    fixes_.push_back({next_id("fx-"), &spec, std::string(status), status == "draft_failed"});
}

// Gives null for an unknown name; callers that look up names from requests check for it.
CollectorRecord* World::find_collector(std::string_view name) {
    for (auto& c : collectors_)
        if (c.spec->name == name) return &c;
    return nullptr;
}

// Callers must already hold mutex_: version_ is read under it by version(), state_text() and the
// wait predicate.
void World::changed() {
    ++version_;
    changed_cv_.notify_all();
}

std::uint64_t World::version() {
    std::lock_guard lock(mutex_);
    return version_;
}

std::uint64_t World::wait_for_change(std::uint64_t seen, std::chrono::milliseconds max_wait) {
    std::unique_lock lock(mutex_);
    // The predicate absorbs spurious wake-ups. On timeout the result equals seen, which tells the
    // caller nothing changed.
    changed_cv_.wait_for(lock, max_wait, [&] { return version_ != seen; });
    return version_;
}

json World::security_json() const {
    int reporting = 0;
    // A collector counts as reporting only if it has run, has no error and is not late.
    for (const auto& c : collectors_)
        if (c.ts != 0 && c.error.empty() && !c.stale) ++reporting;
    // Coverage is a percentage rounded to one decimal: 7 of 9 reporting gives 777.8, rounded to
    // 778, then 77.8.
    double coverage =
        static_cast<double>(std::lround(1000.0 * reporting / static_cast<double>(collectors_.size()))) / 10.0;
    // Any running collector turns the state to "verifying" until advance() finishes its run.
    bool running = std::any_of(collectors_.begin(), collectors_.end(), [](const auto& c) { return c.running; });

    json history = json::array();
    for (const auto& [ts, value] : history_) history.push_back(json::array({ts, value}));

    json areas = json::array();
    for (const auto& area : area_specs()) {
        json entry{{"name", area.name}};
        // An area's score is the global score shifted by its offset and clamped to 0 to 100;
        // unscored areas send null.
        entry["score"] = area.scored ? json(std::clamp(score_ + area.offset, 0, 100)) : json(nullptr);
        areas.push_back(std::move(entry));
    }

    // The next steps: the gravest open findings, one per title.
    std::vector<const FindingRecord*> open;
    // Only unacknowledged critical, high and medium findings qualify.
    for (const auto& f : findings_)
        if (!f.acknowledged && severity_rank(f.spec->severity) <= 2) open.push_back(&f);
    // The stable sort keeps findings_ order within a severity, so emerging findings, which step()
    // inserts at the front, lead their rank.
    std::stable_sort(open.begin(), open.end(), [](auto* a, auto* b) {
        return severity_rank(a->spec->severity) < severity_rank(b->spec->severity);
    });
    json steps = json::array();
    std::vector<std::string_view> titles;
    for (const auto* f : open) {
        // Repeated titles, such as scale copies of one template, yield a single step.
        if (std::find(titles.begin(), titles.end(), f->spec->title) != titles.end()) continue;
        titles.push_back(f->spec->title);
        steps.push_back({{"severity", f->spec->severity},
                         {"title", f->spec->title},
                         {"area", area_of_category(f->spec->category)}});
        // At most four steps; score_coach relies on this for its gain values.
        if (steps.size() == 4) break;
    }

    return json{{"score", score_},      {"grade", grade_of(score_)}, {"state", running ? "verifying" : "stable"},
                {"coverage", coverage}, {"history", history},        {"areas", areas},
                {"next_steps", steps}};
}

json World::build_state() const {
    json findings = json::array();
    for (const auto& f : findings_) {
        json forensics = json::array();
        // The template's own forensic lines come first, then the record-keeping lines from
        // evidence_lines.
        for (auto line : f.spec->forensics) forensics.push_back(line);
        for (auto& line : evidence_lines(f)) forensics.push_back(std::move(line));
        // The finding id is left out here and is sent only in the pulse; detail and remedy are
        // joined with one space.
        findings.push_back({{"severity", f.spec->severity},
                            {"title", f.spec->title},
                            {"detail", std::string(f.spec->detail) + " " + std::string(f.spec->remedy)},
                            {"where", f.where},
                            {"category", f.spec->category},
                            {"job", f.spec->job},
                            {"host", f.spec->host},
                            {"forensics", std::move(forensics)}});
    }
    json questions = json::array();
    for (const auto& q : questions_) {
        json entry{{"id", q.id}, {"severity", q.spec->severity}};
        // The prompt key is omitted entirely, not sent empty, for templates marked absent_prompt;
        // yes and no likewise appear only when non-empty.
        if (!q.spec->absent_prompt) entry["prompt"] = q.spec->prompt;
        if (!q.spec->yes.empty()) entry["yes"] = q.spec->yes;
        if (!q.spec->no.empty()) entry["no"] = q.spec->no;
        questions.push_back(std::move(entry));
    }
    json fixes = json::array();
    for (const auto& fx : fixes_) {
        json entry{{"id", fx.id}, {"title", fx.spec->title}, {"status", fx.status}, {"problem", fx.spec->problem}};
        if (fx.generation_failed) entry["generation_error"] = fx.spec->generation_error;
        fixes.push_back(std::move(entry));
    }
    json jobs = json::array();
    for (const auto& c : collectors_) {
        jobs.push_back({{"name", c.spec->name},
                        {"label", c.spec->label},
                        {"running", c.running},
                        {"error", c.error},
                        {"ts", c.ts},
                        {"stale", c.stale},
                        {"interval", c.spec->interval}});
    }
    // The fixes go under the singular key "fix".
    return json{{"security", security_json()},
                {"findings", std::move(findings)},
                {"questions", std::move(questions)},
                {"fix", std::move(fixes)},
                {"jobs", std::move(jobs)}};
}

json World::build_pulse() const {
    json urgent = json::array();
    for (const auto& f : findings_) {
        if (!is_urgent(f)) continue;
        // Urgent entries follow findings_ order, so the newest emerging findings come first; the
        // list stops at max_urgent.
        if (urgent.size() == max_urgent) break;
        urgent.push_back(
            {{"id", f.id}, {"severity", f.spec->severity}, {"title", f.spec->title}, {"acknowledged", f.acknowledged}});
    }
    json blind = json::array();
    // Blind means failed or late; a collector that has never run (ts 0) is not listed here.
    for (const auto& c : collectors_)
        if (!c.error.empty() || c.stale) blind.push_back({{"job", c.spec->name}, {"label", c.spec->label}});
    // ok and healthy are always true.
    return json{{"ok", true},      {"score", score_},  {"grade", grade_of(score_)},
                {"healthy", true}, {"urgent", urgent}, {"blind", blind}};
}

// The shared pointer lets a caller keep sending an old text after a later change replaces the
// cache.
std::shared_ptr<const std::string> World::state_text() {
    std::lock_guard lock(mutex_);
    // version_ starts at 1 and cached_version_ at 0, so the first call always builds; later calls
    // rebuild only after a change.
    if (cached_version_ != version_) {
        cached_state_ = std::make_shared<const std::string>(json_text(build_state()));
        cached_version_ = version_;
    }
    return cached_state_;
}

json World::pulse() {
    std::lock_guard lock(mutex_);
    return build_pulse();
}

// Serialising happens after pulse() has released the lock.
std::string World::pulse_text() { return json_text(pulse()); }

ActionReply World::run_collector(std::string_view job) {
    std::lock_guard lock(mutex_);
    CollectorRecord* c = find_collector(job);
    // An unknown job gets 404 and a run already under way gets 409; neither changes the world.
    if (!c) return refuse(404, "unknown collector: " + std::string(job));
    if (c->running) return refuse(409, std::string(c->spec->label) + " is already running");
    c->running = true;
    // The run finishes only when advance() runs after options_.run_ms have passed, 3000 ms by
    // default.
    pending_.push_back(
        {Clock::now() + std::chrono::milliseconds(options_.run_ms), PendingChange::Kind::finish_run, std::string(job)});
    // Signalled now so that watchers see running become true before the run ends.
    changed();
    return {202, json{{"job", job}, {"message", std::string(c->spec->label) + " started"}}};
}

ActionReply World::answer_question(const json& body) {
    const std::string* id = string_member(body, "id");
    const std::string* choice = string_member(body, "choice");
    // Input is validated before locking; any choice other than exactly "yes" or "no" is refused.
    if (!id || !choice || (*choice != "yes" && *choice != "no")) return refuse(400, "invalid answer");
    std::lock_guard lock(mutex_);
    auto it = std::find_if(questions_.begin(), questions_.end(), [&](const auto& q) { return q.id == *id; });
    if (it == questions_.end()) return refuse(404, "no open question with that id");
    // Answering only removes the question; the choice itself is not stored.
    questions_.erase(it);
    changed();
    return {200, json{{"message", "VORNA noted your answer"}, {"ok", true}}};
}

std::string World::summary_text() const {
    int counts[4] = {};
    for (const auto& f : findings_) {
        int rank = severity_rank(f.spec->severity);
        // Unknown severities count toward the total but toward none of the four groups.
        if (rank <= 3) ++counts[rank];
    }
    return "I see " + std::to_string(findings_.size()) + " findings (" + std::to_string(counts[0]) + " critical, " +
           std::to_string(counts[1]) + " high, " + std::to_string(counts[2]) + " medium, " + std::to_string(counts[3]) +
           " low) from " + std::to_string(collectors_.size()) + " collectors, and " +
           std::to_string(questions_.size()) + " questions wait for your answer.";
}

ActionReply World::ask(const json& body) {
    const std::string* question = string_member(body, "question");
    // A missing, non-string or whitespace-only question is refused.
    if (!question || question->find_first_not_of(" \t\r\n") == std::string::npos)
        return refuse(400, "ask a question first");
    std::lock_guard lock(mutex_);
    std::string q = lower_ascii(*question);
    std::string answer;
    std::string source = "VORNA live state";

    // The first collector in catalog order whose name or lower-cased label appears in the question
    // wins. The name is matched as stored, so only a lower-case name can match the folded
    // question.
    for (const auto& c : collectors_) {
        if (q.find(c.spec->name) == std::string::npos && q.find(lower_ascii(c.spec->label)) == std::string::npos)
            continue;
        std::size_t count = std::count_if(findings_.begin(), findings_.end(),
                                          [&](const auto& f) { return f.spec->job == c.spec->name; });
        answer = std::string(c.spec->label) + " (" + std::string(c.spec->name) + ") ";
        answer +=
            c.ts == 0 ? "has never run." : "last ran " + age_words(std::max<std::int64_t>(0, unix_now() - c.ts)) + ".";
        if (c.running) answer += "\nA run is under way right now.";
        if (!c.error.empty()) answer += "\nIts last run failed:\n" + c.error;
        if (c.stale) answer += "\nIt is late: VORNA expected a report by now.";
        answer += "\nIt reported " + std::to_string(count) + " of the current findings.";
        source = "collector " + std::string(c.spec->name);
        break;
    }
    // The topics are tried in a fixed order: a collector, then "score", then "critical", then the
    // summary fallback.
    if (answer.empty() && q.find("score") != std::string::npos) {
        answer = "Your score is " + std::to_string(score_) + " (" + grade_of(score_) + ").\n";
        answer +=
            "It is held back most by open findings in the areas with the lowest verified scores; "
            "the score coach lists the steps that raise it the most.";
        source = "VORNA score model";
    }
    if (answer.empty() && q.find("critical") != std::string::npos) {
        answer = "Critical findings:";
        for (const auto& f : findings_)
            if (f.spec->severity == "critical")
                answer += "\n- " + std::string(f.spec->title) + (f.acknowledged ? " (acknowledged)" : "");
        source = "VORNA findings";
    }
    if (answer.empty()) answer = summary_text() + "\nAsk me about your score, a collector or the critical findings.";
    return {200, json{{"answer", answer}, {"source", source}}};
}

ActionReply World::score_coach() {
    std::lock_guard lock(mutex_);
    json security = security_json();
    std::string plan = "Your score is " + std::to_string(score_) + ". VORNA suggests, most valuable first:";
    // Gains count down from 4 with a floor of 1; with at most four steps that is +4, +3, +2, +1.
    int n = 0;
    int gain = 4;
    for (const auto& step : security["next_steps"]) {
        plan += "\n" + std::to_string(++n) + ". " + step["title"].get<std::string>() + " (" +
                step["area"].get<std::string>() + ", about +" + std::to_string(gain) + ")";
        gain = std::max(1, gain - 1);
    }
    if (n == 0) plan += "\nNothing open: keep the collectors reporting.";
    plan += "\nThen run every collector again so VORNA can verify the changes.";
    return {200, json{{"answer", plan}}};
}

ActionReply World::decide_fix(std::string_view decision, const json& body) {
    const std::string* id = string_member(body, "id");
    if (!id) return refuse(400, "invalid fix decision");
    // The reason is optional and only changes the rejection message.
    const std::string* reason = string_member(body, "reason");
    std::lock_guard lock(mutex_);
    auto it = std::find_if(fixes_.begin(), fixes_.end(), [&](const auto& fx) { return fx.id == *id; });
    // An unknown id gets 404 before the decision is looked at, so a bad id and a bad decision both
    // answer 404.
    if (it == fixes_.end()) return refuse(404, "no fix proposal with that id");
    std::string title(it->spec->title);
    std::string message;
    // Approval goes from proposed to approved now and to applied when advance() runs after run_ms.
    if (decision == "approve") {
        if (it->status != "proposed")
            return refuse(409, "only a proposed fix can be approved; this one is " + it->status);
        it->status = "approved";
        pending_.push_back(
            {Clock::now() + std::chrono::milliseconds(options_.run_ms), PendingChange::Kind::finish_apply, *id});
        message = "Approved: " + title + ". VORNA applies it in a moment.";
    } else if (decision == "reject") {
        // Rejection removes the fix whatever its status; a pending change for it then finds no fix
        // and has no effect.
        fixes_.erase(it);
        message = "Rejected: " + title + ".";
        if (reason && !reason->empty()) message += " Your reason was noted.";
    } else if (decision == "retry") {
        if (it->status != "draft_failed")
            return refuse(409, "only a fix whose draft failed can be retried; this one is " + it->status);
        it->status = "drafting";
        it->generation_failed = false;
        pending_.push_back(
            {Clock::now() + std::chrono::milliseconds(options_.run_ms), PendingChange::Kind::finish_draft, *id});
        message = "Drafting again: " + title + ".";
    } else {
        return refuse(404, "unknown fix decision");
    }
    changed();
    return {200, json{{"message", message}}};
}

void World::advance() {
    std::lock_guard lock(mutex_);
    auto now = Clock::now();
    bool any = false;
    // Erasing the current entry shifts the next one into slot i, so i only advances past changes
    // that are not yet due.
    for (std::size_t i = 0; i < pending_.size();) {
        if (pending_[i].due > now) {
            ++i;
            continue;
        }
        PendingChange change = std::move(pending_[i]);
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        any = true;
        if (change.kind == PendingChange::Kind::finish_run) {
            if (CollectorRecord* c = find_collector(change.key)) {
                // A finished run clears running and stale and stamps the wall-clock time; only
                // blind_job_ also has its error cleared.
                c->running = false;
                c->ts = unix_now();
                c->stale = false;
                if (c->spec->name == blind_job_) c->error.clear();
            }
            continue;
        }
        for (auto& fx : fixes_) {
            if (fx.id != change.key) continue;
            // A status is moved on only if it still matches, so a fix changed in between is left
            // alone.
            if (change.kind == PendingChange::Kind::finish_draft && fx.status == "drafting") fx.status = "proposed";
            if (change.kind == PendingChange::Kind::finish_apply && fx.status == "approved") fx.status = "applied";
        }
    }
    // Signalled once for all the changes that came due together, and not at all when none did.
    if (any) changed();
}

bool World::trigger(std::string_view name) {
    std::lock_guard lock(mutex_);
    if (name == "next") {
        // "next" runs the cycle's step and moves the position, wrapping after "clear"; a step
        // named directly runs without moving it.
        name = evolution_cycle[cycle_position_];
        cycle_position_ = (cycle_position_ + 1) % std::size(evolution_cycle);
    } else if (std::find(std::begin(evolution_cycle), std::end(evolution_cycle), name) == std::end(evolution_cycle)) {
        // An unknown name changes nothing and signals nothing.
        return false;
    }
    step(name);
    changed();
    return true;
}

void World::step(std::string_view name) {
    std::int64_t now = unix_now();
    if (name == "critical") {
        auto specs = emerging_finding_specs();
        // Emerging templates are used in turn; the counter keeps growing, and the modulo wraps it.
        const FindingSpec& spec = specs[emerging_count_++ % specs.size()];
        FindingRecord f;
        f.id = next_id("f-");
        f.spec = &spec;
        f.where = std::string(spec.wheres.front());
        f.first_seen = now;
        f.emerging = true;
        findings_.insert(findings_.begin(), std::move(f));
        // Without a "clear" step in between they would pile up; keep the newest few.
        std::size_t emerging = 0;
        // Newest emerging findings sit at the front, so counting from the front keeps the newest
        // 20 and drops older ones.
        std::erase_if(findings_, [&](const auto& x) { return x.emerging && ++emerging > max_emerging; });
    } else if (name == "blind") {
        if (CollectorRecord* c = find_collector(blind_job_)) {
            c->error = std::string(blind_error);
            c->stale = true;
        }
    } else if (name == "recover") {
        if (CollectorRecord* c = find_collector(blind_job_)) {
            c->error.clear();
            c->stale = false;
            // Recovery stamps the collector as having just reported, so coverage counts it again
            // at once.
            c->ts = now;
        }
    } else if (name == "score-drop" || name == "score-rise") {
        // The score toggles between the two seeded values, and each toggle adds a history point.
        score_ = name == "score-drop" ? low_score_ : base_score_;
        history_.emplace_back(now, score_);
        // Fast test ticks add many points: keep a month and at most max_history of them.
        while (history_.size() > max_history || (history_.size() > 2 && history_.front().first < now - 31 * 86400))
            history_.erase(history_.begin());
    } else if (name == "clear") {
        // Clearing removes every emerging finding and every applied fix.
        std::erase_if(findings_, [](const auto& f) { return f.emerging; });
        std::erase_if(fixes_, [](const auto& fx) { return fx.status == "applied"; });
        auto spare = replacement_fix_specs();
        while (fixes_.size() < 3) add_fix(spare[replacement_count_++ % spare.size()], "proposed");
        // With fewer than two questions left, every question template is added again under new
        // ids, so a question still open can appear twice.
        if (questions_.size() < 2)
            for (const auto& spec : question_specs()) add_question(spec);
    }
}

}  // namespace vorna::demo
