#include "api/command_requests.h"

#include "api/json.h"

namespace vorna {

namespace {

// The value type keeps object members sorted by key, so the bodies go out in ascending key
// order whatever order they are built in.
Json empty_body() { return Json::object(); }

}  // namespace

ApiTextResult daemon_state_request(const NoArgs&, std::chrono::seconds read_timeout, const HeldText& held) {
    return api_get_text("/api/state", read_timeout, held ? std::optional<std::string_view>(*held) : std::nullopt);
}

ApiResult daemon_status_request(const NoArgs&, std::chrono::seconds read_timeout) {
    return api_get("/api/pulse", read_timeout);
}

ApiResult run_collector_request(const RunCollectorArgs& args, std::chrono::seconds read_timeout) {
    // The job name rule admits only characters that need no escaping in a query.
    return api_post("/api/run?job=" + args.job, empty_body(), read_timeout);
}

ApiResult answer_question_request(const AnswerQuestionArgs& args, std::chrono::seconds read_timeout) {
    const Json body = {{"choice", args.choice}, {"id", args.id}};
    return api_post("/api/answer", body, read_timeout);
}

ApiResult ask_vorna_request(const AskArgs& args, std::chrono::seconds read_timeout) {
    const Json body = {{"question", args.question}};
    return api_post("/api/ask", body, read_timeout);
}

ApiResult score_coach_request(const NoArgs&, std::chrono::seconds read_timeout) {
    return api_post("/api/score-coach", empty_body(), read_timeout);
}

ApiResult decide_fix_request(const DecideFixArgs& args, std::chrono::seconds read_timeout) {
    const Json body = {{"id", args.id}, {"reason", args.reason.value_or(std::string())}};
    return api_post("/api/fix/" + args.decision, body, read_timeout);
}

}  // namespace vorna
