/*
 * match_command_name must map each of the seven command names to its CommandId and return nullopt
 * for anything else.
 */
#include "api/command_name.h"

#include <gtest/gtest.h>

#include <string>

namespace vorna {
namespace {

TEST(CommandName, MatchesExactlyTheSevenNames) {
    const std::pair<std::string, CommandId> known[] = {
        {"daemon_state", CommandId::daemon_state},   {"daemon_status", CommandId::daemon_status},
        {"run_collector", CommandId::run_collector}, {"answer_question", CommandId::answer_question},
        {"ask_vorna", CommandId::ask_vorna},         {"score_coach", CommandId::score_coach},
        {"decide_fix", CommandId::decide_fix},
    };
    for (const auto& [name, id] : known) EXPECT_EQ(match_command_name(name), id) << name;

    // std::string("ask_vorna\0", 10) keeps the NUL as a tenth byte. Rejecting it shows that
    // matching uses the full string length, not a C-string prefix.
    for (const std::string& name : std::initializer_list<std::string>{"Daemon_state", "daemon_State", "daemon_state ", " daemon_state", "daemon_stat",
                                   "daemon_statu", "run_collectoR", "", "plugin:event|listen",
                                   std::string("ask_vorna\0", 10)}) {
        EXPECT_EQ(match_command_name(name), std::nullopt) << name;
    }
}

}  // namespace
}  // namespace vorna
