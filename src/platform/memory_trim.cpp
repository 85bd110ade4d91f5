#include "platform/memory_trim.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "platform/thread_name.h"
#endif

namespace vorna {

bool memory_trim_due(MemoryWatch& watch, std::size_t resident, std::chrono::steady_clock::time_point now) {
    const std::size_t previous = watch.last;
    watch.last = resident;
    if (resident < watch.after_trim) watch.after_trim = resident;
    if (watch.trimmed && now - watch.trimmed_at < watch.spacing) return false;
    const std::size_t change = resident > previous ? resident - previous : previous - resident;
    return change < memory_settled_change && resident >= watch.after_trim + memory_trim_growth;
}

void memory_trimmed(MemoryWatch& watch, std::size_t resident, std::chrono::steady_clock::time_point now) {
    watch.after_trim = resident;
    watch.last = resident;
    if (watch.trimmed) watch.spacing = std::min(watch.spacing * 2, memory_trim_longest_spacing);
    watch.trimmed_at = now;
    watch.trimmed = true;
}

std::chrono::steady_clock::duration memory_check_wait(const MemoryWatch& watch,
                                                      std::chrono::steady_clock::time_point now) {
    if (!watch.trimmed) return memory_check_spacing;
    const auto until_due = watch.trimmed_at + watch.spacing - now;
    return std::max<std::chrono::steady_clock::duration>(memory_check_spacing, until_due);
}

#if defined(__GLIBC__)
namespace {

// The resident size from /proc/self/statm (its second field, in pages); 0 when unreadable.
std::size_t resident_bytes() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0;
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(file, "%lu %lu", &size, &resident);
    std::fclose(file);
    if (read != 2) return 0;
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Runs for the program's life. It keeps the ordinary priority: a trim holds each arena's lock
// while it walks it, and a thread of low priority holding the main thread's arena would hold up
// input on a busy machine.
void watch_memory() {
    MemoryWatch watch;
    for (;;) {
        std::this_thread::sleep_for(memory_check_wait(watch, std::chrono::steady_clock::now()));
        const std::size_t resident = resident_bytes();
        if (resident == 0 || !memory_trim_due(watch, resident, std::chrono::steady_clock::now())) continue;
        malloc_trim(0);
        memory_trimmed(watch, resident_bytes(), std::chrono::steady_clock::now());
    }
}

}  // namespace

void start_memory_trimmer() {
    // Without the thread the program only keeps more memory than it needs.
    (void)start_named_thread("vorna-trim", watch_memory);
}
#else
void start_memory_trimmer() {}
#endif

}  // namespace vorna
