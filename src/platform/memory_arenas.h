#pragma once
// Fewer malloc arenas. glibc gives each new thread an arena of its own, up to eight per core; each
// keeps the pages its thread once touched. The engine's processes run dozens of threads (raster,
// compositor, script workers), so a page's renderer held megabytes in arenas of threads that had
// long gone quiet. Two arenas keep most allocation free of lock waits and hold far less.

#include <string>
#include <string_view>

namespace vorna {

inline constexpr int heap_arena_limit = 2;

// The GLIBC_TUNABLES text for the engine's processes: `existing` with the arena limit added,
// unchanged when it already sets one (the user's choice stands).
std::string tunables_with_arena_limit(std::string_view existing);

// Limits this process's arenas. Call first thing in main(), before any thread starts; does nothing
// without glibc.
void limit_heap_arenas();

// Limits, through the environment, the arenas of every process started from now on (the engine's
// zygote, renderers and utilities). Call before the first of them starts and while no other thread
// runs; does nothing without glibc.
void limit_child_heap_arenas();

}  // namespace vorna
