// Each command against a scripted daemon on a real loopback socket: the exact bytes it sends,
// what it answers, and that calls run side by side.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "api/command_table.h"
#include "api/command_task.h"
#include "framework/runtime/runtime.h"
#include "support/scripted_peer.h"
#include "support/test_env.h"

namespace vorna {
namespace {

using namespace std::chrono_literals;
using test_support::PeerScript;
using test_support::ScriptedPeer;

// Builds a whole HTTP reply with a JSON content type and a Content-Length equal to the body's byte
// count; for example, body "{}" gives "Content-Length: 2", then a blank line and the body.
std::string reply_with(std::string_view status_line, std::string_view body) {
    return std::string(status_line) +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           std::string(body);
}

std::string ok_reply(std::string_view body) { return reply_with("HTTP/1.1 200 OK", body); }

// The exact bytes the client must send: the request line, Host with the test daemon port, then the
// fixed User-Agent, Accept and Connection headers and the token header, in that order.
std::string expected_request(std::string_view method, std::string_view path, const std::string* body) {
    std::string head = std::string(method) + " " + std::string(path) + " HTTP/1.1\r\n" +
                       "Host: 127.0.0.1:" + std::to_string(test_support::test_daemon_port()) + "\r\n" +
                       "User-Agent: vorna-desktop\r\n" + "Accept: application/json\r\n" + "Connection: close\r\n" +
                       "X-VORNA-Token: " + test_support::sample_client_token() + "\r\n";
    // A request without a body ends its head with the blank line; one with a body gets the JSON
    // content headers first.
    if (body == nullptr) return head + "\r\n";
    return head + "Content-Type: application/json\r\nContent-Length: " + std::to_string(body->size()) + "\r\n\r\n" +
           *body;
}

// Lets the case tables hold std::nullopt for bodyless requests; the pointer into the optional is
// used only during this call.
std::string expected_request(std::string_view method, std::string_view path, std::optional<std::string> body) {
    return expected_request(method, path, body ? &*body : nullptr);
}

// Reads exactly the request the client is expected to send, then answers. (Reading by the
// expected size, not by the head's Content-Length, keeps clear of the peer's read_request, which
// can miss a body that arrives in a later segment than the head.)
PeerScript answer_request(const std::string& request, const std::string& reply,
                          std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
    // The script reads exactly the request's size, then waits out any delay, then sends the reply
    // and closes. The delay therefore holds back only the reply, after the whole request has
    // arrived.
    PeerScript script;
    script.read_bytes(request.size());
    if (delay.count() > 0) script.pause(delay);
    script.send(reply).close();
    return script;
}

// For example, repeated("ab_c", 8) gives a 32-character string.
std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

runtime::RuntimeOptions two_workers() {
    runtime::RuntimeOptions options;
    options.worker_threads = 2;  // a small machine: calls must not queue behind each other
    return options;
}

// One call's answer, waited for with a bound.
struct PendingCall {
    // promise must be declared before future, because future's initializer calls
    // promise.get_future().
    std::promise<CommandReply> promise;
    std::future<CommandReply> future = promise.get_future();

    // The reply callback captures this, so the PendingCall must stay in place until the reply has
    // been delivered.
    CommandCall call(std::string name, std::string_view payload) {
        return CommandCall{std::move(name), Json::parse(payload),
                           [this](CommandReply reply) { promise.set_value(std::move(reply)); }};
    }
    CommandReply get() {
        // A reply not ready within 10 seconds is recorded as a failure before get() waits for it.
        EXPECT_EQ(future.wait_for(10s), std::future_status::ready);
        return future.get();
    }
};

class CommandRequests : public ::testing::Test {
protected:
    // Declared before runtime_, so the token file fixture exists before the runtime is built and
    // is torn down after it.
    test_support::TokenFileFixture token_;
    runtime::Runtime runtime_{two_workers()};
    std::uint16_t port_ = test_support::test_daemon_port();

    // Starts one command, expects start_command to accept it, and blocks until its reply arrives.
    CommandReply run(const std::string& name, const std::string& payload) {
        PendingCall pending;
        EXPECT_TRUE(start_command(runtime_, pending.call(name, payload)));
        return pending.get();
    }
};

TEST_F(CommandRequests, EachCommandSendsItsRequestAndAnswersWithTheDaemonValueSorted) {
    struct Case {
        std::string name;
        std::string payload;
        std::string method;
        std::string path;
        std::optional<std::string> body;
    };
    // Values at the length limits: a 32-character job and id. Also a 4000-fold two-byte piece,
    // 8000 bytes, that must pass through whole, while 5000 single-byte 'q' are cut to 4000. So the
    // question's cut does not count bytes.
    const std::string job32 = repeated("ab_c", 8);
    const std::string id32 = repeated("aZ9_-", 6) + "Q0";
    const std::string wide4000 = repeated("\xc3\xa9", 4000);
    // The cases show how each body is rebuilt. For answer_question, unknown keys are dropped and
    // keys come out sorted. For ask_vorna, surrounding whitespace is trimmed but the inner quote
    // and tab stay. For decide_fix, a missing or null reason becomes "", an inner-padded reason is
    // kept, and 301 characters are cut to 300. run_collector puts the job in the query and posts
    // "{}".
    const Case cases[] = {
        {"daemon_state", R"({"ignored":1})", "GET", "/api/state", std::nullopt},
        {"daemon_status", "{}", "GET", "/api/pulse", std::nullopt},
        {"run_collector", R"({"job":"process_scan"})", "POST", "/api/run?job=process_scan", "{}"},
        {"run_collector", R"({"job":")" + job32 + R"("})", "POST", "/api/run?job=" + job32, "{}"},
        {"answer_question", R"({"id":"q-7","choice":"no","extra":true})", "POST", "/api/answer",
         R"({"choice":"no","id":"q-7"})"},
        {"answer_question", R"({"id":")" + id32 + R"(","choice":"yes"})", "POST", "/api/answer",
         R"({"choice":"yes","id":")" + id32 + R"("})"},
        {"ask_vorna", R"({"question":" \r\n why \"so\"\tlow?\n\u00a0"})", "POST", "/api/ask",
         R"({"question":"why \"so\"\tlow?"})"},
        {"ask_vorna", R"({"question":")" + repeated("q", 5000) + R"("})", "POST", "/api/ask",
         R"({"question":")" + repeated("q", 4000) + R"("})"},
        {"ask_vorna", R"({"question":")" + wide4000 + R"("})", "POST", "/api/ask",
         R"({"question":")" + wide4000 + R"("})"},
        {"score_coach", "{}", "POST", "/api/score-coach", "{}"},
        {"score_coach", R"("not an object: commands without arguments never read it")", "POST", "/api/score-coach",
         "{}"},
        {"decide_fix", R"({"id":"fx-09afbc12","decision":"approve"})", "POST", "/api/fix/approve",
         R"({"id":"fx-09afbc12","reason":""})"},
        {"decide_fix", R"({"decision":"reject","id":"fx-deadbeef","reason":null})", "POST", "/api/fix/reject",
         R"({"id":"fx-deadbeef","reason":""})"},
        {"decide_fix", R"({"id":"fx-00000000","decision":"retry","reason":"  later  "})", "POST", "/api/fix/retry",
         R"({"id":"fx-00000000","reason":"  later  "})"},
        {"decide_fix", R"({"id":"fx-00000000","decision":"retry","reason":")" + repeated("r", 301) + R"("})", "POST",
         "/api/fix/retry", R"({"id":"fx-00000000","reason":")" + repeated("r", 300) + R"("})"},
    };
    // Every command_table row must have at least one case, so adding a command without a request
    // case fails here.
    for (const auto& row : command_table) {
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) { return c.name == row.name; }))
            << row.name << " has no request case";
    }
    const std::string daemon_answer = R"({"zeta":{"b":2,"a":[{"y":1,"x":0}]},"alpha":"VORNA \u00e9"})";
    const std::string sorted_answer = "{\"alpha\":\"VORNA \xc3\xa9\",\"zeta\":{\"a\":[{\"x\":0,\"y\":1}],\"b\":2}}";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.payload.substr(0, 80));
        const std::string request = expected_request(c.method, c.path, c.body);
        // A fresh peer for each case serves a single scripted connection; received(0) is what the
        // client wrote on it.
        ScriptedPeer peer({answer_request(request, ok_reply(daemon_answer))}, port_);
        const CommandReply reply = run(c.name, c.payload);
        EXPECT_TRUE(reply.success);
        EXPECT_EQ(reply.json, sorted_answer);
        EXPECT_EQ(peer.received(0), request);
    }
}

// Outcome by status. A 200 with a non-JSON body fails. A 202 with any body, or a 204, succeeds
// with null. A 400 carries the daemon's message and status. A 503 reports only the status.
TEST_F(CommandRequests, DaemonOutcomesArePassedOnUnchanged) {
    struct Case {
        std::string name;
        std::string payload;
        std::string request;
        std::string daemon_reply;
        bool success;
        std::string json;
    };
    const Case cases[] = {
        {"daemon_state", "{}", expected_request("GET", "/api/state", std::nullopt), ok_reply("not json"), false,
         R"("VORNA-1 answered HTTP 200 with a body that is not JSON")"},
        {"score_coach", "{}", expected_request("POST", "/api/score-coach", "{}"),
         reply_with("HTTP/1.1 202 Accepted", "not json"), true, "null"},
        {"run_collector", R"({"job":"scan"})", expected_request("POST", "/api/run?job=scan", "{}"),
         reply_with("HTTP/1.1 204 No Content", ""), true, "null"},
        {"decide_fix", R"({"id":"fx-00000000","decision":"approve"})",
         expected_request("POST", "/api/fix/approve", R"({"id":"fx-00000000","reason":""})"),
         reply_with("HTTP/1.1 400 Bad Request", R"({"message":"bad id"})"), false,
         R"x("VORNA-1 refused: bad id (HTTP 400)")x"},
        {"daemon_status", "{}", expected_request("GET", "/api/pulse", std::nullopt),
         reply_with("HTTP/1.1 503 Unavailable", "{}"), false, R"("VORNA-1 answered HTTP 503")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer({answer_request(c.request, c.daemon_reply)}, port_);
        const CommandReply reply = run(c.name, c.payload);
        EXPECT_EQ(reply.success, c.success);
        EXPECT_EQ(reply.json, c.json);
    }
}

// When call.held is set, a 200 body equal to it byte for byte gives held true and an empty json; a
// single extra space counts as a change. Failures ignore held. daemon_status returns the body even
// when it equals held.
TEST_F(CommandRequests, HeldTextStandsForAnEqualStateAndChangesNothingElse) {
    const std::string held = R"({"findings":[{"id":"f1"}],"score":7})";
    struct Case {
        const char* what;
        std::string name;
        std::string daemon_reply;
        bool success;
        bool held;
        std::string json;
    };
    const Case cases[] = {
        {"equal state", "daemon_state", ok_reply(held), true, true, ""},
        {"changed state", "daemon_state", ok_reply(R"({"score":8})"), true, false, R"({"score":8})"},
        {"state of another length", "daemon_state", ok_reply(held + " "), true, false, held + " "},
        {"not JSON", "daemon_state", ok_reply("not json"), false, false,
         R"("VORNA-1 answered HTTP 200 with a body that is not JSON")"},
        {"equal body, other status", "daemon_state", reply_with("HTTP/1.1 503 Unavailable", held), false, false,
         R"("VORNA-1 answered HTTP 503")"},
        {"a command read as a value ignores it", "daemon_status", ok_reply(held), true, false, held},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only two commands appear in these cases, so anything other than daemon_state reads the
        // pulse path.
        const std::string path = c.name == "daemon_state" ? "/api/state" : "/api/pulse";
        const std::string request = expected_request("GET", path, std::nullopt);
        ScriptedPeer peer({answer_request(request, c.daemon_reply)}, port_);
        PendingCall pending;
        CommandCall call = pending.call(c.name, "{}");
        // held is shared as a pointer to const text, so the command compares against it without
        // taking ownership.
        call.held = std::make_shared<const std::string>(held);
        ASSERT_TRUE(start_command(runtime_, std::move(call)));
        const CommandReply reply = pending.get();
        EXPECT_EQ(reply.success, c.success);
        EXPECT_EQ(reply.held, c.held);
        EXPECT_EQ(reply.json, c.json);
        EXPECT_EQ(peer.received(0), request);  // the daemon gets the same request either way
    }
}

// Each payload breaks one check. For jobs: empty, 33 characters, an uppercase letter, a hyphen, a
// leading space, a number. For ids: 33 characters, a dot. Also: a wrongly cased choice, a
// whitespace-only question, 7 or 9 hex digits, an uppercase prefix or digit, an uppercase
// decision.
TEST_F(CommandRequests, NothingIsSentWhenDecodingOrACheckFails) {
    const std::pair<std::string, std::string> calls[] = {
        {"run_collector", R"({"job":""})"},
        {"run_collector", R"({"job":")" + repeated("a", 33) + R"("})"},
        {"run_collector", R"({"job":"Scan"})"},
        {"run_collector", R"({"job":"process-scan"})"},
        {"run_collector", R"({"job":" scan"})"},
        {"run_collector", R"({"job":12})"},
        {"answer_question", R"({"id":")" + repeated("a", 33) + R"(","choice":"yes"})"},
        {"answer_question", R"({"id":"q.1","choice":"yes"})"},
        {"answer_question", R"({"id":"q1","choice":"Yes"})"},
        {"ask_vorna", R"({"question":"\u2003\n "})"},
        {"decide_fix", R"({"id":"fx-0000000","decision":"approve"})"},
        {"decide_fix", R"({"id":"fx-000000000","decision":"approve"})"},
        {"decide_fix", R"({"id":"FX-00000000","decision":"approve"})"},
        {"decide_fix", R"({"id":"fx-0000000A","decision":"approve"})"},
        {"decide_fix", R"({"id":"fx-00000000","decision":"APPROVE"})"},
    };
    // A peer that takes one connection: anything sent would be accepted and recorded.
    ScriptedPeer peer({PeerScript{}.read_request().send(ok_reply("{}")).close()}, port_);
    for (const auto& [name, payload] : calls) {
        const CommandReply reply = run(name, payload);
        EXPECT_FALSE(reply.success) << name << ' ' << payload;
        // Daemon outcomes carry "VORNA-1" in the tests above, so its absence shows that the
        // failure came before any request.
        EXPECT_EQ(reply.json.find("VORNA-1"), std::string::npos) << reply.json;  // no daemon outcome
    }
    // No connection was accepted, so none of the rejected calls even connected.
    EXPECT_EQ(peer.accepted(), 0u);
    peer.release();
}

// The state reply is held back 400 ms. wait_accepted(1) ensures the slow call has connected before
// the fast one starts, so the fast call must overtake it.
TEST_F(CommandRequests, TwoCallsAtOnceAreEachAnsweredWithTheFasterFirst) {
    ScriptedPeer peer(
        {answer_request(expected_request("GET", "/api/state", std::nullopt), ok_reply(R"({"slow":true})"), 400ms),
         answer_request(expected_request("POST", "/api/score-coach", "{}"), ok_reply(R"({"fast":true})"))},
        port_);
    std::mutex order_mutex;
    std::vector<std::string> order;
    // Each callback appends its label under the mutex before fulfilling its promise, so order
    // records the sequence in which the callbacks ran.
    auto recording = [&](std::string label, std::promise<CommandReply>& promise) {
        // The label is captured by value. order, order_mutex and the promise are captured by
        // reference and must outlive the waits below.
        return [&, label](CommandReply reply) {
            {
                std::lock_guard lock(order_mutex);
                order.push_back(label);
            }
            promise.set_value(std::move(reply));
        };
    };
    std::promise<CommandReply> slow, fast;
    ASSERT_TRUE(start_command(runtime_, CommandCall{"daemon_state", Json::object(), recording("slow", slow)}));
    ASSERT_TRUE(peer.wait_accepted(1));
    ASSERT_TRUE(start_command(runtime_, CommandCall{"score_coach", Json::object(), recording("fast", fast)}));

    auto fast_future = fast.get_future();
    auto slow_future = slow.get_future();
    ASSERT_EQ(fast_future.wait_for(10s), std::future_status::ready);
    ASSERT_EQ(slow_future.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(fast_future.get().json, R"({"fast":true})");
    EXPECT_EQ(slow_future.get().json, R"({"slow":true})");
    // The first call started first but must finish second, so the two calls did not run one after
    // the other.
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

// Long questions to the daemon must not hold up a state refresh, even on a 2-worker runtime.
TEST_F(CommandRequests, ThirtyTwoSlowQuestionsDoNotHoldUpAStateRefresh) {
    // 32 ask scripts plus one state script make 33 connections for the peer.
    constexpr int slow_calls = 32;
    const std::string question = expected_request("POST", "/api/ask", R"({"question":"why?"})");
    std::vector<PeerScript> scripts;
    // The slow answers wait until the fast one is in, however slowly the calls start on a loaded machine.
    for (int i = 0; i < slow_calls; ++i) {
        // Each slow script reads the whole question, then blocks on the gate until open_gate. The
        // expected body holds "why?" because the payload " why? " is trimmed.
        scripts.push_back(PeerScript{}.read_bytes(question.size()).wait_gate().send(ok_reply(R"(["slow"])")).close());
    }
    scripts.push_back(answer_request(expected_request("GET", "/api/state", std::nullopt), ok_reply(R"({"state":1})")));
    ScriptedPeer peer(std::move(scripts), port_);

    std::atomic<int> slow_answered{0};
    std::atomic<int> slow_ok{0};
    std::promise<void> all_slow_answered;
    // Started in batches that stay within the peer's listen backlog, so that no connect waits
    // for a SYN to be sent again.
    constexpr int batch = 8;
    // After every eighth start, the loop waits until that many connections have been accepted; for
    // example, it waits for 8 after i = 7 and for 16 after i = 15.
    for (int i = 0; i < slow_calls; ++i) {
        ASSERT_TRUE(
            start_command(runtime_, CommandCall{"ask_vorna", Json{{"question", " why? "}}, [&](CommandReply reply) {
                                                    // Counts only the slow replies that succeeded with
                                                    // the scripted body; slow_answered counts every
                                                    // reply.
                                                    if (reply.success && reply.json == R"(["slow"])") ++slow_ok;
                                                    // The callback that brings the count to 32 fulfils
                                                    // the promise, which happens once, after every slow
                                                    // call has answered.
                                                    if (++slow_answered == slow_calls) all_slow_answered.set_value();
                                                }}));
        if ((i + 1) % batch == 0) {
            ASSERT_TRUE(peer.wait_accepted(i + 1));
        }
    }

    PendingCall fast;
    ASSERT_TRUE(start_command(runtime_, fast.call("daemon_state", "{}")));
    const CommandReply fast_reply = fast.get();
    // The gate is still shut here, so any slow reply counted now would have ended without its
    // scripted answer.
    const int slow_before_fast = slow_answered.load();
    EXPECT_TRUE(fast_reply.success);
    EXPECT_EQ(fast_reply.json, R"({"state":1})");
    EXPECT_EQ(slow_before_fast, 0);
    // Opening the gate lets all 32 slow scripts send their replies.
    peer.open_gate();

    ASSERT_EQ(all_slow_answered.get_future().wait_for(10s), std::future_status::ready);
    EXPECT_EQ(slow_ok.load(), slow_calls);
}

}  // namespace
}  // namespace vorna
