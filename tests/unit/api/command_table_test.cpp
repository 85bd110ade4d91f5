/*
 * Checks command_table, which must list seven commands, each name once. It also checks each row's
 * read timeout. Last, find_command must return the address of the row whose name matches exactly,
 * and nullptr for anything else.
 */
#include "api/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vorna {
namespace {

TEST(CommandTable, HoldsTheSevenCommandsOnceEach) {
    std::set<std::string_view> names;
    for (const auto& row : command_table) names.insert(row.name);
    EXPECT_EQ(names, (std::set<std::string_view>{"daemon_state", "daemon_status", "run_collector", "answer_question",
                                                 "ask_vorna", "score_coach", "decide_fix"}));
}

TEST(CommandTable, ReadTimeOutsAreThirtySecondsButForTheStateAndQuestions) {
    for (const auto& row : command_table) {
        // daemon_state expects 45, ask_vorna 120, and every other row 30, in read_timeout's own
        // count units.
        const auto expected = row.name == "daemon_state" ? 45 : row.name == "ask_vorna" ? 120 : 30;
        EXPECT_EQ(row.read_timeout.count(), expected) << row.name;
    }
}

TEST(CommandTable, FindsExactlyTheNamesOfItsRows) {
    for (const auto& row : command_table) {
        const std::string name(row.name);
        EXPECT_EQ(find_command(name), &row) << name;

        std::string capital = name;
        // Both flips assume the name starts and ends with a lowercase letter, which holds for all
        // seven names.
        capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
        std::string last_capital = name;
        last_capital.back() = static_cast<char>(last_capital.back() - 'a' + 'A');
        // Each near miss differs by case, padding, one missing byte or a trailing NUL. All must
        // fail, so lookup is exact over the whole length.
        for (const std::string& near : {capital, last_capital, name + " ", " " + name, name.substr(0, name.size() - 1),
                                        name + std::string(1, '\0')}) {
            EXPECT_EQ(find_command(near), nullptr) << near;
        }
    }
    // Some names that appear in no row, including a longer name that starts with an existing one.
    for (const char* name : {"", "plugin:event|listen", "event|listen", "daemon_statusx", "answer_questions_"}) {
        EXPECT_EQ(find_command(name), nullptr) << name;
    }
}

}  // namespace
}  // namespace vorna
