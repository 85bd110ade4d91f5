#include "platform/memory_arenas.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vorna {

std::string tunables_with_arena_limit(std::string_view existing) {
    std::string text(existing);
    if (text.find("glibc.malloc.arena_max=") != std::string::npos) return text;
    if (!text.empty()) text += ':';
    text += "glibc.malloc.arena_max=" + std::to_string(heap_arena_limit);
    return text;
}

void limit_heap_arenas() {
#if defined(__GLIBC__)
    (void)mallopt(M_ARENA_MAX, heap_arena_limit);
#endif
}

void limit_child_heap_arenas() {
#if defined(__GLIBC__)
    // glibc reads its tunables once, when a process starts: the engine's processes inherit them.
    const char* existing = std::getenv("GLIBC_TUNABLES");
    const std::string tunables = tunables_with_arena_limit(existing ? existing : "");
    (void)::setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
#endif
}

}  // namespace vorna
