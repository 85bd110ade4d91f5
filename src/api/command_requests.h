#pragma once

#include <chrono>
#include <string>

#include "api/outcome.h"

namespace vorna {

// The daemon requests of the seven commands. Each blocks for the whole exchange, so it runs
// only on the blocking pool; each makes exactly one call of api_get or api_post and yields
// its outcome unchanged. The arguments have passed the commands' checks.

inline constexpr std::chrono::seconds daemon_state_read_timeout{45};
inline constexpr std::chrono::seconds daemon_status_read_timeout{30};
inline constexpr std::chrono::seconds run_collector_read_timeout{30};
inline constexpr std::chrono::seconds answer_question_read_timeout{30};
inline constexpr std::chrono::seconds ask_vorna_read_timeout{120};
inline constexpr std::chrono::seconds score_coach_read_timeout{30};
inline constexpr std::chrono::seconds decide_fix_read_timeout{30};

// GET /api/state
ApiResult daemon_state_request();
// GET /api/pulse
ApiResult daemon_status_request();
// POST /api/run?job={job}, body {}
ApiResult run_collector_request(const std::string& job);
// POST /api/answer, body {"choice":…,"id":…}
ApiResult answer_question_request(const std::string& id, const std::string& choice);
// POST /api/ask, body {"question":…}
ApiResult ask_vorna_request(const std::string& question);
// POST /api/score-coach, body {}
ApiResult score_coach_request();
// POST /api/fix/{decision}, body {"id":…,"reason":…}
ApiResult decide_fix_request(const std::string& id, const std::string& decision, const std::string& reason);

}  // namespace vorna
