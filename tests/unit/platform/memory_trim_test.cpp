/*
 * Drives the trim scheduler with made-up times and resident sizes, so no real clock or memory is
 * read. memory_trim_due judges each sample against a MemoryWatch. After a trim is taken,
 * memory_trimmed must be called with the trim's result, because later decisions depend on it.
 * memory_check_wait gives the sleep before the next sample.
 */
#include "platform/memory_trim.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorna {
namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

// One sample fed to memory_trim_due, with the answer expected for it.
struct Check {
    int at_s;              // seconds since the start
    std::size_t resident;  // MiB
    bool due;
};

// Each check runs against the watch left by the ones before; a due trim is taken and leaves
// 10 MiB less resident.
TEST(MemoryTrim, TrimsOnceGrownAndSettledAtMostOncePerSpacing) {
    struct Case {
        const char* name;
        std::vector<Check> checks;
    };
    // Before any trim, a reading equal to the one before it is enough. After a trim, the size must
    // also lie clearly above a mark that falls with the size: 6 MiB above 150 is enough, 3 MiB
    // above 190 is not. In addition, 60 s since the trim, doubled after each trim, must have
    // passed: trims at 4 s, 64 s and 186 s allow the next at 64 s, 184 s and 426 s.
    const std::vector<Case> cases = {
        {"the first check only sets the mark", {{2, 200, false}}},
        {"grown and settled", {{2, 200, false}, {4, 200, true}}},
        {"still growing", {{2, 200, false}, {4, 205, false}, {6, 210, false}, {8, 210, true}}},
        {"settled but grown too little since the trim",
         {{2, 200, false}, {4, 200, true}, {70, 192, false}, {72, 193, false}}},
        {"grown again, but too soon after the trim",
         {{2, 200, false}, {4, 200, true}, {30, 230, false}, {32, 230, false}}},
        {"grown again and the spacing passed", {{2, 200, false}, {4, 200, true}, {30, 230, false}, {64, 230, true}}},
        {"each trim doubles the wait before the next",
         {{2, 200, false},
          {4, 200, true},
          {30, 230, false},
          {64, 230, true},
          {120, 260, false},
          {150, 260, false},
          {186, 260, true},
          {370, 290, false},
          {400, 290, false},
          {430, 290, true}}},
        {"a fall lowers the mark",
         {{2, 200, false}, {4, 200, true}, {70, 150, false}, {72, 156, false}, {74, 156, true}}},
    };
    for (const auto& c : cases) {
        MemoryWatch watch;
        // Times are offsets from an arbitrary steady_clock point one hour past its epoch.
        const auto start = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
        for (const auto& check : c.checks) {
            const auto now = start + std::chrono::seconds(check.at_s);
            const bool due = memory_trim_due(watch, check.resident * MiB, now);
            EXPECT_EQ(due, check.due) << c.name << " at " << check.at_s << " s";
            // Taken trims are reported back, as the program would report them, so later samples
            // see them.
            if (due) memory_trimmed(watch, (check.resident - 10) * MiB, now);
        }
    }
}

TEST(MemoryTrim, SleepsThroughTheSpacingAfterATrim) {
    using std::chrono::seconds;
    const auto start = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    MemoryWatch watch;
    EXPECT_EQ(memory_check_wait(watch, start), memory_check_spacing) << "before any trim";
    memory_trimmed(watch, 100 * MiB, start);
    EXPECT_EQ(memory_check_wait(watch, start), memory_trim_spacing) << "right after the first trim";
    // 50 s into a 60 s spacing, 10 s remain. At 59 s the 1 s left gives way to the check spacing.
    EXPECT_EQ(memory_check_wait(watch, start + seconds(50)), seconds(10)) << "within the spacing";
    EXPECT_EQ(memory_check_wait(watch, start + seconds(59)), memory_check_spacing) << "near its end";
    EXPECT_EQ(memory_check_wait(watch, start + seconds(600)), memory_check_spacing) << "long after it";
    memory_trimmed(watch, 100 * MiB, start + seconds(600));
    // The second trim doubles the spacing, so the full 120 s is the wait.
    EXPECT_EQ(memory_check_wait(watch, start + seconds(600)), 2 * memory_trim_spacing) << "after a second trim";
}

}  // namespace
}  // namespace vorna
