/*
 * Checks how the arena limit joins a glibc tunables string: an arena_max=2 entry is added after a
 * colon, or is the whole string when it is empty, and any arena_max already present is kept,
 * whatever its value.
 */
#include "platform/memory_arenas.h"

#include <gtest/gtest.h>

namespace vorna {
namespace {

TEST(MemoryArenas, TheLimitJoinsTheTunablesAlreadySetUnlessTheyHaveOne) {
    const struct {
        const char* existing;
        const char* expected;
    } cases[] = {
        {"", "glibc.malloc.arena_max=2"},
        {"glibc.malloc.tcache_count=0", "glibc.malloc.tcache_count=0:glibc.malloc.arena_max=2"},
        {"glibc.malloc.arena_max=8", "glibc.malloc.arena_max=8"},
        {"glibc.malloc.check=3:glibc.malloc.arena_max=1", "glibc.malloc.check=3:glibc.malloc.arena_max=1"},
    };
    for (const auto& c : cases) EXPECT_EQ(tunables_with_arena_limit(c.existing), c.expected) << c.existing;
}

}  // namespace
}  // namespace vorna
