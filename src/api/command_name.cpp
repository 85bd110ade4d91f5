/*
 * Maps a command name to its CommandId. It switches on the name's length first, then compares the
 * name whole with the one or two names of that length, and gives nothing for any other name.
 */
#include "api/command_name.h"

namespace vorna {

std::optional<CommandId> match_command_name(std::string_view name) {
    // The lengths tell the names apart except for the two of 13 characters.
    switch (name.size()) {
        case 9:
            if (name == "ask_vorna") return CommandId::ask_vorna;
            break;
        case 10:
            if (name == "decide_fix") return CommandId::decide_fix;
            break;
        case 11:
            if (name == "score_coach") return CommandId::score_coach;
            break;
        case 12:
            if (name == "daemon_state") return CommandId::daemon_state;
            break;
        case 13:
            if (name == "daemon_status") return CommandId::daemon_status;
            if (name == "run_collector") return CommandId::run_collector;
            break;
        case 15:
            if (name == "answer_question") return CommandId::answer_question;
            break;
        default:
            break;
    }
    // Reached for a length with no candidate, such as "ask" (3), and for a name of a listed length
    // that differs, such as "ask_VORNA" (9).
    return std::nullopt;
}

}  // namespace vorna
