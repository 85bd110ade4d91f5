/*
 * Checks read_switches, which sets remove_shortcut or hidden only when an argument equals
 * --remove-shortcut or --hidden byte for byte. The flags may come in any order and position,
 * repeated or not. Changed case, other prefixes, attached values, trailing blanks and longer names
 * do not count.
 */
#include "main/command_line.h"

#include <gtest/gtest.h>

namespace vorna {
namespace {

// One argument list and the two flags read_switches must report for it.
struct SwitchCase {
    std::vector<std::string> arguments;
    bool remove_shortcut;
    bool hidden;
};

TEST(ReadSwitches, CountsOnlyExactArguments) {
    const std::vector<SwitchCase> cases = {{{"vorna-desktop"}, false, false},
                                           {{"vorna-desktop", "--hidden"}, false, true},
                                           {{"vorna-desktop", "--remove-shortcut"}, true, false},
                                           {{"vorna-desktop", "--hidden", "--remove-shortcut"}, true, true},
                                           {{"vorna-desktop", "--remove-shortcut", "--hidden"}, true, true},
                                           {{"vorna-desktop", "--Hidden"}, false, false},
                                           {{"vorna-desktop", "-hidden"}, false, false},
                                           {{"vorna-desktop", "/hidden"}, false, false},
                                           {{"vorna-desktop", "--hidden=1"}, false, false},
                                           {{"vorna-desktop", "--hidden "}, false, false},
                                           {{"vorna-desktop", "--remove-shortcuts"}, false, false},
                                           {{"vorna-desktop", "other", "--hidden", "--hidden"}, false, true},
                                           // the program's own name takes part like any argument
                                           {{"--hidden"}, false, true}};
    for (const auto& c : cases) {
        std::string shown;
        // Brackets show each argument's exact bytes, so a trailing blank is visible in the trace.
        for (const auto& a : c.arguments) shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        StartupSwitches switches = read_switches(c.arguments);
        EXPECT_EQ(switches.remove_shortcut, c.remove_shortcut);
        EXPECT_EQ(switches.hidden, c.hidden);
    }
}

}  // namespace
}  // namespace vorna
