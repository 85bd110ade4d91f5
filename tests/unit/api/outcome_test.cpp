/*
 * Checks how daemon replies become API results. parse_json_body turns a body into a JSON value or
 * a sentence naming the status, is_token_refusal picks out a 403 that refuses the token, and
 * connect_error_text words connection failures. The Outcomes fixture runs api_get and api_post
 * against a ScriptedPeer on the test daemon port, which reads one request, sends fixed bytes and
 * closes. A token file is in place throughout. Each case gives the expected compact JSON, or "!"
 * followed by the error sentence.
 */
#include <gtest/gtest.h>

#include "api/outcome.h"
#include "api/token.h"
#include "support/scripted_peer.h"
#include "support/test_env.h"

namespace vorna {
namespace {

using namespace std::chrono_literals;
using test_support::PeerScript;
using test_support::ScriptedPeer;

// Sentence for a 200 reply whose body does not parse; shared by several cases below.
const std::string not_json_200 = "VORNA-1 answered HTTP 200 with a body that is not JSON";

// A body of "null" is a real value, not a failure. An empty body and two values in a row both
// fail, and the sentence carries the reply's own status, so 201 shows as "HTTP 201".
TEST(ParseJsonBody, BodyOrSentence) {
    DaemonResponse response{200, {}, "null"};
    EXPECT_EQ(*parse_json_body(response), Json(nullptr));
    response.body = "";
    EXPECT_EQ(parse_json_body(response).error(), not_json_200);
    response = DaemonResponse{201, {}, "{} {}"};
    EXPECT_EQ(parse_json_body(response).error(), "VORNA-1 answered HTTP 201 with a body that is not JSON");
}

// Only status 403 with a string "error" member holding lower-case "token" counts. "bad Token", a
// "message" member, a numeric error, an array body, or status 401 are not refusals.
TEST(IsTokenRefusal, Table) {
    struct Case {
        std::uint16_t status;
        const char* body;
        bool refusal;
    };
    const Case cases[] = {
        {403, R"({"error":"invalid token"})", true},
        {403, R"({"error":"tokens revoked"})", true},
        {403, R"({"error":"bad Token"})", false},
        {403, R"({"message":"token"})", false},
        {403, R"({"error":7})", false},
        {403, R"(["token"])", false},
        {401, R"({"error":"token"})", false},
        {403, "null", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_token_refusal(c.status, Json::parse(c.body)), c.refusal) << c.body;
}

// connection_refused means nothing is listening, and timed_out and would_block give the same "did
// not answer in time" sentence. Any other kind yields "could not reach" followed by the error's
// own text.
TEST(ConnectErrorText, ByKind) {
    EXPECT_EQ(connect_error_text({IoErrorKind::connection_refused, "x"}),
              "VORNA-1 is not running (nothing answers on the loopback port)");
    EXPECT_EQ(connect_error_text({IoErrorKind::timed_out, "x"}), "VORNA-1 did not answer in time");
    EXPECT_EQ(connect_error_text({IoErrorKind::would_block, "x"}), "VORNA-1 did not answer in time");
    EXPECT_EQ(connect_error_text(invalid_data_error("body too large")), "could not reach VORNA-1: body too large");
    EXPECT_EQ(connect_error_text({IoErrorKind::connection_reset, "Connection reset by peer (os error 104)"}),
              "could not reach VORNA-1: Connection reset by peer (os error 104)");
}

// Content-Length is the body's byte count, so body "{}" gives "Content-Length: 2", which lets the
// client read exactly the body.
std::string reply(const std::string& status_line, const std::string& body) {
    return status_line + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// One scripted exchange: whether to POST or GET, the raw reply bytes, and the expected outcome.
struct OutcomeCase {
    const char* name;
    bool post;
    std::string reply_bytes;
    std::string outcome;  // compact JSON of the value, or "!" and the sentence
};

class Outcomes : public ::testing::Test {
protected:
    // The peer is built before the call so it is already listening. Its single script serves one
    // connection. POST always sends the same two-member body.
    ApiResult run(bool post, const std::string& reply_bytes) {
        ScriptedPeer peer({PeerScript{}.read_request().send(reply_bytes).close()}, test_support::test_daemon_port());
        Json body = Json::object();
        body["id"] = "q-1";
        body["choice"] = "yes";
        return post ? api_post("/api/answer", body, 5s) : api_get("/api/state", 5s);
    }
    // Keeps a token file in place for each test, so requests carry sample_client_token, as
    // PostSendsCompactSortedBody checks.
    test_support::TokenFileFixture token_;
};

// GET succeeds only on 200 with parsable JSON. Other statuses give "answered HTTP n", and a token
// refusal gives the pairing sentence. POST succeeds on any 2xx, giving null when the body does not
// parse ("queued", a trailing NUL). A failed POST gives "refused: text (HTTP n)", where a numeric
// message falls back to "refused" rather than to the error member. A chunked reply fails before
// any status rule applies.
TEST_F(Outcomes, StatusRulesOfGetAndPost) {
    const std::string refused = "!" + std::string(pairing_refused_sentence);
    const OutcomeCase cases[] = {
        {"GET 200 empty", false, reply("HTTP/1.1 200 OK", ""), "!" + not_json_200},
        {"GET 200 null", false, reply("HTTP/1.1 200 OK", "null"), "null"},
        {"GET 200 object", false, reply("HTTP/1.1 200 OK", R"({"b":1,"a":[]})"), R"({"a":[],"b":1})"},
        {"GET 201", false, reply("HTTP/1.1 201 Created", "{}"), "!VORNA-1 answered HTTP 201"},
        {"GET 204", false, reply("HTTP/1.1 204 No Content", ""), "!VORNA-1 answered HTTP 204"},
        {"GET 403 token", false, reply("HTTP/1.1 403 Forbidden", R"({"error":"unknown token"})"), refused},
        {"GET 403 message only", false, reply("HTTP/1.1 403 Forbidden", R"({"message":"token"})"),
         "!VORNA-1 answered HTTP 403"},
        {"GET 500 not JSON", false, reply("HTTP/1.1 500 Oops", "<html>"), "!VORNA-1 answered HTTP 500"},
        {"POST 204 empty", true, reply("HTTP/1.1 204 No Content", ""), "null"},
        {"POST 202 not JSON", true, reply("HTTP/1.1 202 Accepted", "queued"), "null"},
        {"POST 200 object", true, reply("HTTP/1.1 200 OK", R"({"ok":true})"), R"({"ok":true})"},
        {"POST 400 message", true, reply("HTTP/1.1 400 Bad", R"({"message":"bad id","error":"x"})"),
         "!VORNA-1 refused: bad id (HTTP 400)"},
        {"POST 400 numeric message", true, reply("HTTP/1.1 400 Bad", R"({"message":5,"error":"x"})"),
         "!VORNA-1 refused: refused (HTTP 400)"},
        {"POST 409 error only", true, reply("HTTP/1.1 409 Conflict", R"({"error":"busy"})"),
         "!VORNA-1 refused: busy (HTTP 409)"},
        {"POST 500 not JSON", true, reply("HTTP/1.1 500 Oops", "<html>"), "!VORNA-1 refused: refused (HTTP 500)"},
        {"POST 403 Token", true, reply("HTTP/1.1 403 Forbidden", R"({"error":"Token revoked"})"),
         "!VORNA-1 refused: Token revoked (HTTP 403)"},
        {"POST 403 token", true, reply("HTTP/1.1 403 Forbidden", R"({"error":"token revoked"})"), refused},
        {"GET 200 NUL and more", false, reply("HTTP/1.1 200 OK", std::string("{}\0", 3)), "!" + not_json_200},
        {"GET 200 byte order mark", false, reply("HTTP/1.1 200 OK", "\xEF\xBB\xBF{}"), "!" + not_json_200},
        {"POST 400 message then NUL", true, reply("HTTP/1.1 400 Bad", std::string("{\"message\":\"m\"}\0x", 17)),
         "!VORNA-1 refused: refused (HTTP 400)"},
        {"POST 200 NUL and junk", true, reply("HTTP/1.1 200 OK", std::string("[1]\0 junk", 9)), "null"},
        {"POST bad reply", true, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
         "!could not reach VORNA-1: chunked bodies are not expected from the daemon"},
    };
    // Expected members come out sorted: {"b":1,"a":[]} is written back as {"a":[],"b":1}.
    for (const auto& c : cases) {
        const ApiResult result = run(c.post, c.reply_bytes);
        if (c.outcome.starts_with("!")) {
            ASSERT_FALSE(result) << c.name;
            EXPECT_EQ(result.error(), c.outcome.substr(1)) << c.name;
        } else {
            ASSERT_TRUE(result) << c.name << ": " << result.error();
            EXPECT_EQ(write_compact_json(*result), c.outcome) << c.name;
        }
    }
}

// The body is written compact with sorted keys. The request must end with its Content-Length
// header, the blank line and that body. The token header must appear.
TEST_F(Outcomes, PostSendsCompactSortedBody) {
    ScriptedPeer peer({PeerScript{}.read_request().send(reply("HTTP/1.1 200 OK", "{}")).close()},
                      test_support::test_daemon_port());
    Json body = Json::object();
    body["id"] = "q-1";
    body["choice"] = "yes";
    ASSERT_TRUE(api_post("/api/answer", body, 5s));
    const std::string request = peer.received();
    // 27 bytes, so the request must end "Content-Length: 27" followed by the blank line and the
    // body.
    const std::string compact = R"({"choice":"yes","id":"q-1"})";
    EXPECT_TRUE(request.ends_with("Content-Length: " + std::to_string(compact.size()) + "\r\n\r\n" + compact))
        << request;
    EXPECT_NE(request.find("X-VORNA-Token: " + test_support::sample_client_token() + "\r\n"), std::string::npos);
}

// The token path points at a file that does not exist. Both calls fail with the not-paired
// sentence naming that path, and the peer sees no connection, so the token is loaded before any
// connect.
TEST(OutcomesWithoutToken, SentenceAndNothingSent) {
    test_support::TempDir dir;
    test_support::ScopedEnv env("VORNA_CLIENT_TOKEN_FILE", (dir.path() / "none").string());
    ScriptedPeer peer({PeerScript{}.read_request().close()}, test_support::test_daemon_port());
    const std::string expected = not_paired_message((dir.path() / "none").string());
    EXPECT_EQ(api_get("/api/state", 5s).error(), expected);
    EXPECT_EQ(api_post("/api/ask", Json::object(), 5s).error(), expected);
    EXPECT_EQ(peer.accepted(), 0u);
}

// The probe uses up the only script. Once the listener has closed, connecting is refused and the
// "not running" sentence follows.
TEST_F(Outcomes, RefusedAndSilentDaemon) {
    {
        // The only script is taken by a first connection; the listener then closes.
        ScriptedPeer peer({PeerScript{}.close()}, test_support::test_daemon_port());
        auto probe = connect_loopback(peer.port());
        ASSERT_TRUE(probe);
        peer.received(0);
        ASSERT_TRUE(peer.wait_listener_closed());
        EXPECT_EQ(api_get("/api/state", 5s).error(), "VORNA-1 is not running (nothing answers on the loopback port)");
    }
    // This peer reads the request and never answers, so the 200 ms limit ends the POST with the
    // timeout sentence.
    ScriptedPeer silent({PeerScript{}.read_request().hold()}, test_support::test_daemon_port());
    EXPECT_EQ(api_post("/api/run?job=x", Json::object(), 200ms).error(), "VORNA-1 did not answer in time");
}

}  // namespace
}  // namespace vorna
