#include "api/command_requests.h"

#include "api/json.h"

namespace vorna {

namespace {

// The value type keeps object members sorted by key, so the bodies go out in ascending key
// order whatever order they are built in.
Json empty_body() { return Json::object(); }

}  // namespace

ApiResult daemon_state_request() { return api_get("/api/state", daemon_state_read_timeout); }

ApiResult daemon_status_request() { return api_get("/api/pulse", daemon_status_read_timeout); }

ApiResult run_collector_request(const std::string& job) {
    // The job name rule admits only characters that need no escaping in a query.
    return api_post("/api/run?job=" + job, empty_body(), run_collector_read_timeout);
}

ApiResult answer_question_request(const std::string& id, const std::string& choice) {
    const Json body = {{"choice", choice}, {"id", id}};
    return api_post("/api/answer", body, answer_question_read_timeout);
}

ApiResult ask_vorna_request(const std::string& question) {
    const Json body = {{"question", question}};
    return api_post("/api/ask", body, ask_vorna_read_timeout);
}

ApiResult score_coach_request() { return api_post("/api/score-coach", empty_body(), score_coach_read_timeout); }

ApiResult decide_fix_request(const std::string& id, const std::string& decision, const std::string& reason) {
    const Json body = {{"id", id}, {"reason", reason}};
    return api_post("/api/fix/" + decision, body, decide_fix_read_timeout);
}

}  // namespace vorna
