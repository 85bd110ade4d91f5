#pragma once
// Freed heap back to the system once the process has gone quiet. glibc keeps what the program
// frees in its arenas; after the first paint the browser side holds tens of MiB it no longer uses.
// Trimming on the main thread, or right after each answer, held up input; so a thread of its own
// looks at the resident size now and then and trims only once it has grown and then settled.

#include <chrono>
#include <cstddef>

namespace vorna {

inline constexpr std::chrono::seconds memory_check_spacing{2};
// Two trims at least this far apart: while the page animates, freed memory is soon taken again,
// and trimming after every frame's churn would only cost page faults. Each trim doubles the
// spacing before the next, up to the longest: refreshes take the same few MiB again soon after
// every trim, and each trim's pages then fault back in (slowly, under virtual machines), so a
// steady program trims seldom while its first trims after start-up come as soon as before.
inline constexpr std::chrono::seconds memory_trim_spacing{60};
inline constexpr std::chrono::seconds memory_trim_longest_spacing{32 * 60};
// Growth since the last trim worth one (below it, a trim gives back too little to pay for itself).
inline constexpr std::size_t memory_trim_growth = std::size_t{4} << 20;
// Resident size that moved less than this between two checks counts as settled.
inline constexpr std::size_t memory_settled_change = std::size_t{1} << 20;

// What the trimming thread remembers between checks.
struct MemoryWatch {
    std::size_t after_trim = 0;  // resident bytes after the last trim (or the lowest seen since)
    std::size_t last = 0;        // resident bytes at the previous check
    std::chrono::steady_clock::time_point trimmed_at{};  // none yet: the epoch
    bool trimmed = false;
    std::chrono::seconds spacing = memory_trim_spacing;  // before the next trim
};

// One check with the resident size now: true when a trim is due. A resident size that fell lowers
// the mark later growth is measured from.
bool memory_trim_due(MemoryWatch& watch, std::size_t resident, std::chrono::steady_clock::time_point now);

// After a trim: the resident size it left is the new mark, and the next trim waits twice as long.
void memory_trimmed(MemoryWatch& watch, std::size_t resident, std::chrono::steady_clock::time_point now);

// How long to sleep before the next check: no check can find a trim due before the spacing since
// the last one has passed, and each wake-up costs a little of an idle program.
std::chrono::steady_clock::duration memory_check_wait(const MemoryWatch& watch,
                                                      std::chrono::steady_clock::time_point now);

// Starts the trimming thread where the allocator keeps freed memory (glibc); elsewhere nothing.
void start_memory_trimmer();

}  // namespace vorna
