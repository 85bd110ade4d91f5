#pragma once
// The demo daemon's monitoring state: findings, collectors, questions, fix proposals and the score,
// made from a seed and changed by the client's requests and by scripted evolution steps.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "catalog.h"

namespace vorna::demo {

inline constexpr int findings_per_scale = 40;

struct WorldOptions {
    std::uint64_t seed = 1;
    int scale = 1;      // multiplies the findings (findings_per_scale each)
    int run_ms = 3000;  // how long a collector run or a fix draft takes
};

// The answer to one client action: a status and a JSON body.
struct ActionReply {
    int status = 200;
    nlohmann::json body;
};

struct FindingRecord {
    std::string id;  // only the pulse carries it
    const FindingSpec* spec = nullptr;
    std::string where;
    std::int64_t first_seen = 0;  // Unix seconds
    int times_seen = 1;
    bool acknowledged = false;
    bool emerging = false;
};

struct CollectorRecord {
    const CollectorSpec* spec = nullptr;
    bool running = false;
    std::string error;
    std::int64_t ts = 0;
    bool stale = false;
};

struct QuestionRecord {
    std::string id;
    const QuestionSpec* spec = nullptr;
};

struct FixRecord {
    std::string id;
    const FixSpec* spec = nullptr;
    std::string status;
    bool generation_failed = false;
};

// A change that finishes later: a collector run, or a fix being drafted or applied.
struct PendingChange {
    std::chrono::steady_clock::time_point due;
    enum class Kind { finish_run, finish_draft, finish_apply } kind;
    std::string key;  // job name or fix id
};

// Names of the evolution steps (also accepted by trigger), in the order "next" walks them.
inline constexpr std::string_view evolution_cycle[] = {"critical",   "blind",      "recover",
                                                       "score-drop", "score-rise", "clear"};

class World {
public:
    explicit World(const WorldOptions& options);

    std::shared_ptr<const std::string> state_text();
    std::string pulse_text();
    nlohmann::json pulse();

    std::uint64_t version();
    // Waits until the version differs from seen or the time is up; gives the current version.
    std::uint64_t wait_for_change(std::uint64_t seen, std::chrono::milliseconds max_wait);

    ActionReply run_collector(std::string_view job);
    ActionReply answer_question(const nlohmann::json& body);
    ActionReply ask(const nlohmann::json& body);
    ActionReply score_coach();
    ActionReply decide_fix(std::string_view decision, const nlohmann::json& body);

    // Runs one evolution step by name, or "next" for the next one of the cycle; false for an unknown name.
    bool trigger(std::string_view step);

    // Carries out the pending changes that are due.
    void advance();

private:
    void changed();
    void step(std::string_view name);
    void add_question(const QuestionSpec& spec);
    void add_fix(const FixSpec& spec, std::string_view status);
    std::string next_id(std::string_view prefix);
    CollectorRecord* find_collector(std::string_view name);
    nlohmann::json build_state() const;
    nlohmann::json build_pulse() const;
    nlohmann::json security_json() const;
    std::string summary_text() const;

    WorldOptions options_;
    std::mutex mutex_;
    std::condition_variable changed_cv_;
    std::uint64_t version_ = 1;
    std::uint64_t cached_version_ = 0;
    std::shared_ptr<const std::string> cached_state_;

    std::uint32_t id_counter_ = 0;
    std::vector<FindingRecord> findings_;
    std::vector<CollectorRecord> collectors_;
    std::vector<QuestionRecord> questions_;
    std::vector<FixRecord> fixes_;
    std::vector<PendingChange> pending_;
    std::vector<std::pair<std::int64_t, int>> history_;
    int base_score_ = 93;
    int low_score_ = 85;
    int score_ = 93;
    std::string blind_job_;
    std::size_t cycle_position_ = 0;
    std::size_t emerging_count_ = 0;
    std::size_t replacement_count_ = 0;
};

}  // namespace vorna::demo
