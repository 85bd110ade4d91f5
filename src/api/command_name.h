#pragma once

#include <optional>
#include <string_view>

namespace vorna {

// The program's own commands, as the page names them.
enum class CommandId {
    daemon_state,
    daemon_status,
    run_collector,
    answer_question,
    ask_vorna,
    score_coach,
    decide_fix,
};

// The command of that exact name (case-sensitive, whole name), or nothing.
std::optional<CommandId> match_command_name(std::string_view name);

}  // namespace vorna
