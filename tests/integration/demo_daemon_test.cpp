// The app's own client against the demo daemon: pairing, the state and the commands' endpoints,
// token refusals, and the sentence the client makes of each fault the daemon can be switched to.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <thread>

#include "api/json.h"
#include "api/outcome.h"
#include "api/token.h"
#include "demo_daemon_process.h"

namespace vorna {
namespace {

using namespace std::chrono_literals;
using test_support::DemoDaemon;

// Body for the POSTs whose endpoint takes no fields: run, score-coach and the POST fault cases.
const Json empty_body = Json::object();

// The failure sentence, or a marker that the request succeeded.
std::string sentence_of(const ApiResult& result) { return result ? "(succeeded)" : result.error(); }

// Each test starts its own demo daemon in the `daemon` member; SetUp stops the test at once if it
// is not running, so no request goes to a dead port.
class DemoDaemonTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(daemon.running()) << "the demo daemon did not start"; }

    // Repeats a GET of the state until `done` holds for it (collector runs finish after 100 ms).
    Json state_when(const std::function<bool(const Json&)>& done) {
        Json state;
        // At most 100 tries 20 ms apart, about two seconds plus request time; a failed GET counts
        // as a try like a state that is not ready yet.
        for (int i = 0; i < 100; ++i) {
            auto result = api_get("/api/state", 5s);
            if (result && done(*result)) return *result;
            std::this_thread::sleep_for(20ms);
        }
        // A nonfatal failure: the test goes on with the empty Json that is returned.
        ADD_FAILURE() << "the state never reached the expected form";
        return state;
    }

    DemoDaemon daemon;
};

// Returns the first object in `list` whose string field `key` equals `value`, skipping items that
// are not objects. The pointer points into `list`, so it is valid only while that Json lives;
// nullptr means no match, which tests use to show an item is gone.
const Json* find_by(const Json& list, const char* key, std::string_view value) {
    for (const auto& item : list)
        if (item.is_object() && json_str(item, key) == value) return &item;
    return nullptr;
}

TEST_F(DemoDaemonTest, PairedClientGetsTheStateAndThePulse) {
    auto state = api_get("/api/state", 45s);
    ASSERT_TRUE(state) << state.error();
    ASSERT_TRUE(state->is_object());
    // Fixed counts of the demo daemon's seeded data: 40 findings and 9 collector jobs.
    EXPECT_EQ((*state)["findings"].size(), 40u);
    EXPECT_EQ((*state)["jobs"].size(), 9u);
    EXPECT_FALSE((*state)["questions"].empty());
    EXPECT_TRUE((*state)["security"]["score"].is_number_integer());
    EXPECT_GE((*state)["security"]["history"].size(), 30u);
    // `statuses` collects the statuses of fix proposals, not of findings; the three sets check
    // that the seed covers all five severities, both hosts and at least three fix states.
    std::set<std::string> severities, hosts, statuses;
    for (const auto& f : (*state)["findings"]) {
        severities.insert(f["severity"].get<std::string>());
        hosts.insert(f["host"].get<std::string>());
    }
    for (const auto& fx : (*state)["fix"]) statuses.insert(fx["status"].get<std::string>());
    EXPECT_EQ(severities, (std::set<std::string>{"critical", "high", "medium", "low", "notice"}));
    EXPECT_EQ(hosts, (std::set<std::string>{"win", "wsl"}));
    EXPECT_TRUE(statuses.contains("proposed") && statuses.contains("draft_failed") && statuses.size() >= 3);

    auto pulse = api_get("/api/pulse", 30s);
    ASSERT_TRUE(pulse) << pulse.error();
    EXPECT_EQ((*pulse)["ok"], true);
    // The pulse's score equals the state's security score, so both endpoints read the same data.
    EXPECT_EQ((*pulse)["score"], (*state)["security"]["score"]);
    EXPECT_FALSE((*pulse)["urgent"].empty());
}

TEST_F(DemoDaemonTest, RunningACollectorMarksItRunningThenFinishesIt) {
    auto started = api_post("/api/run?job=firewall", empty_body, 30s);
    ASSERT_TRUE(started) << started.error();
    // The run POST answers before the collector finishes; this waits until the firewall job shows
    // running false.
    state_when([](const Json& s) { return (*find_by(s["jobs"], "name", "firewall"))["running"] == false; });
    auto unknown = api_post("/api/run?job=nosuch", empty_body, 30s);
    // The refusal sentence carries both the daemon's message and its HTTP status.
    EXPECT_EQ(sentence_of(unknown), "VORNA-1 refused: unknown collector: nosuch (HTTP 404)");
}

TEST_F(DemoDaemonTest, AnsweringAQuestionRemovesIt) {
    auto state = api_get("/api/state", 45s);
    ASSERT_TRUE(state) << state.error();
    // The first open question is answered; its id is then used to show it is gone.
    std::string id = (*state)["questions"][0]["id"];
    ASSERT_TRUE(api_post("/api/answer", Json{{"choice", "yes"}, {"id", id}}, 30s));
    auto after = api_get("/api/state", 45s);
    ASSERT_TRUE(after);
    EXPECT_EQ(find_by((*after)["questions"], "id", id), nullptr);
    // Answering the same id again is refused with 404, so an answer removes the question from the
    // open ones.
    EXPECT_EQ(sentence_of(api_post("/api/answer", Json{{"choice", "yes"}, {"id", id}}, 30s)),
              "VORNA-1 refused: no open question with that id (HTTP 404)");
}

TEST_F(DemoDaemonTest, AskAndScoreCoachAnswerWithText) {
    // Asking is given a 120 s limit, longer than the other POSTs here.
    auto reply = api_post("/api/ask", Json{{"question", "How is the firewall collector?"}}, 120s);
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_FALSE(json_str(*reply, "answer").empty());
    EXPECT_FALSE(json_str(*reply, "source").empty());
    // A question of only spaces is refused with 400, the same as an empty one.
    EXPECT_EQ(sentence_of(api_post("/api/ask", Json{{"question", "  "}}, 120s)),
              "VORNA-1 refused: ask a question first (HTTP 400)");

    auto plan = api_post("/api/score-coach", empty_body, 30s);
    ASSERT_TRUE(plan) << plan.error();
    // The coach's plan spans more than one line.
    EXPECT_NE(json_str(*plan, "answer").find('\n'), std::string_view::npos);
}

TEST_F(DemoDaemonTest, FixDecisionsMoveTheProposals) {
    auto state = api_get("/api/state", 45s);
    ASSERT_TRUE(state);
    const Json* proposed = find_by((*state)["fix"], "status", "proposed");
    const Json* failed = find_by((*state)["fix"], "status", "draft_failed");
    ASSERT_TRUE(proposed && failed);
    std::string proposed_id = (*proposed)["id"], failed_id = (*failed)["id"];

    auto approved = api_post("/api/fix/approve", Json{{"id", proposed_id}, {"reason", ""}}, 30s);
    ASSERT_TRUE(approved) << approved.error();
    EXPECT_FALSE(json_str(*approved, "message").empty());
    // Only a proposed fix can be approved; the draft_failed one gives 409 and the refusal names
    // its status.
    EXPECT_EQ(sentence_of(api_post("/api/fix/approve", Json{{"id", failed_id}, {"reason", ""}}, 30s)),
              "VORNA-1 refused: only a proposed fix can be approved; this one is draft_failed (HTTP 409)");
    ASSERT_TRUE(api_post("/api/fix/retry", Json{{"id", failed_id}, {"reason", ""}}, 30s));
    // Approval and retry take effect later: the approved fix becomes applied and the retried one
    // goes back to proposed, so the state is polled.
    state_when([&](const Json& s) {
        const Json* a = find_by(s["fix"], "id", proposed_id);
        const Json* r = find_by(s["fix"], "id", failed_id);
        return a && r && (*a)["status"] == "applied" && (*r)["status"] == "proposed";
    });
    ASSERT_TRUE(api_post("/api/fix/reject", Json{{"id", failed_id}, {"reason", "not now"}}, 30s));
    auto after = api_get("/api/state", 45s);
    ASSERT_TRUE(after);
    // Rejecting a fix removes it from the list instead of marking it.
    EXPECT_EQ(find_by((*after)["fix"], "id", failed_id), nullptr);
}

TEST_F(DemoDaemonTest, EvolutionStepsChangeThePulse) {
    auto before = api_get("/api/pulse", 30s);
    ASSERT_TRUE(before);
    ASSERT_EQ(daemon.event("critical"), 200);
    ASSERT_EQ(daemon.event("blind"), 200);
    ASSERT_EQ(daemon.event("score-drop"), 200);
    auto after = api_get("/api/pulse", 30s);
    ASSERT_TRUE(after);
    // After the three steps the score is below 90, exactly one more collector is blind, and the
    // first urgent item is an unacknowledged critical one.
    EXPECT_LT((*after)["score"].get<int>(), 90);
    EXPECT_EQ((*after)["blind"].size(), (*before)["blind"].size() + 1);
    const Json& first = (*after)["urgent"][0];
    EXPECT_EQ(first["severity"], "critical");
    EXPECT_EQ(first["acknowledged"], false);
    // An unknown evolution step gives 404 from the daemon's control endpoint.
    EXPECT_EQ(daemon.event("nosuch"), 404);
}

TEST_F(DemoDaemonTest, UnpairedAndRevokedTokensGetThePairingSentence) {
    // A token of the client's form that the daemon never paired is refused with the same sentence
    // as a revoked one, on GET and POST alike.
    daemon.write_token_file(std::string(client_token_prefix) + "0123456789ab_" + std::string(43, 'A') + "\n");
    EXPECT_EQ(sentence_of(api_get("/api/state", 45s)), pairing_refused_sentence);
    EXPECT_EQ(sentence_of(api_post("/api/score-coach", empty_body, 30s)), pairing_refused_sentence);

    // The daemon's own token works again until a separate run of the daemon's revoke command on
    // the same state dir invalidates it.
    daemon.write_token_file(daemon.token());
    ASSERT_TRUE(api_get("/api/state", 45s));
    ASSERT_TRUE(test_support::run_demo_daemon({"revoke", "--state-dir", daemon.state_dir().string()}));
    EXPECT_EQ(sentence_of(api_get("/api/state", 45s)), pairing_refused_sentence);
}

// One row of the fault table: the daemon fault to switch on, whether it is seen through POST
// /api/score-coach or GET /api/state, and the client's expected sentence; with prefix_only set
// only its beginning is compared.
struct FaultCase {
    const char* fault;
    bool post;
    std::string sentence;  // exact, or the beginning when prefix_only
    bool prefix_only = false;
};

// gtest uses this to print a case in failure messages, for example "slow (GET)".
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.fault << (c.post ? " (POST)" : " (GET)"); }

// Inherits the daemon and SetUp of DemoDaemonTest, and takes a FaultCase per instance.
class DemoDaemonFaultTest : public DemoDaemonTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DemoDaemonFaultTest, FaultGivesTheClientsSentenceAndSwitchesOff) {
    const FaultCase& c = GetParam();
    ASSERT_EQ(daemon.fault(c.fault, true, 2), 200);
    auto request = [&](std::chrono::milliseconds timeout) {
        return c.post ? api_post("/api/score-coach", empty_body, timeout) : api_get("/api/state", timeout);
    };
    // The 1 s limit keeps the slow fault's time-out short.
    auto failed = request(1s);
    ASSERT_FALSE(failed) << "no fault seen";
    if (c.prefix_only) {
        EXPECT_TRUE(failed.error().starts_with(c.sentence)) << failed.error();
    } else {
        EXPECT_EQ(failed.error(), c.sentence);
    }
    // Once the fault is switched off, a request with a 5 s limit must succeed, so the fault leaves
    // the daemon usable.
    ASSERT_EQ(daemon.fault(c.fault, false), 200);
    auto healed = request(5s);
    EXPECT_TRUE(healed) << healed.error();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DemoDaemonFaultTest,
    ::testing::Values(
        FaultCase{"refuse", false, "VORNA-1 is not running (nothing answers on the loopback port)"},
        FaultCase{"slow", false, "VORNA-1 did not answer in time"},
        FaultCase{"reset-mid-body", false, "could not reach VORNA-1: Connection reset by peer (os error 104)"},
        FaultCase{"oversized", false, "could not reach VORNA-1: body too large"},
        FaultCase{"chunked", false, "could not reach VORNA-1: chunked bodies are not expected from the daemon"},
        FaultCase{"bad-status-line", false, "could not reach VORNA-1: bad status line"},
        FaultCase{"bad-header-utf8", false, "could not reach VORNA-1: stream did not contain valid UTF-8"},
        FaultCase{"error-500-json", false, "VORNA-1 answered HTTP 500"},
        FaultCase{"error-500-json", true, "VORNA-1 refused: internal error (demo fault) (HTTP 500)"},
        FaultCase{"error-500-text", true, "VORNA-1 refused: refused (HTTP 500)"},
        FaultCase{"revoked", true, std::string(pairing_refused_sentence)}),
    [](const auto& info) {
        // gtest names allow only letters, digits and underscores, so "reset-mid-body" with GET
        // becomes "reset_mid_body_get".
        std::string name = std::string(info.param.fault) + (info.param.post ? "_post" : "_get");
        for (char& ch : name)
            if (ch == '-') ch = '_';
        return name;
    });

}  // namespace
}  // namespace vorna
