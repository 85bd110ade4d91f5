#pragma once

#include <chrono>

#include "api/command_args.h"
#include "api/dispatch.h"
#include "api/outcome.h"

namespace vorna {

// The daemon requests of the seven commands. Each blocks for the whole exchange, so it runs
// only on the blocking pool; each makes exactly one call of api_get or api_post with the read
// time-out of its command's row (api_get_text for the state) and yields its outcome unchanged. The arguments have
// passed the commands' checks.

// GET /api/state, the value as JSON text: the largest answer by far goes on as the daemon's text
// where that reads as its value (api_get_text); a body equal to `held` answers `held`
ApiTextResult daemon_state_request(const NoArgs& args, std::chrono::seconds read_timeout, const HeldText& held);
// GET /api/pulse
ApiResult daemon_status_request(const NoArgs& args, std::chrono::seconds read_timeout);
// POST /api/run?job={job}, body {}
ApiResult run_collector_request(const RunCollectorArgs& args, std::chrono::seconds read_timeout);
// POST /api/answer, body {"choice":…,"id":…}
ApiResult answer_question_request(const AnswerQuestionArgs& args, std::chrono::seconds read_timeout);
// POST /api/ask, body {"question":…}
ApiResult ask_vorna_request(const AskArgs& args, std::chrono::seconds read_timeout);
// POST /api/score-coach, body {}
ApiResult score_coach_request(const NoArgs& args, std::chrono::seconds read_timeout);
// POST /api/fix/{decision}, body {"id":…,"reason":…} (the empty reason when none was given)
ApiResult decide_fix_request(const DecideFixArgs& args, std::chrono::seconds read_timeout);

}  // namespace vorna
