#include "platform/heap_policy.h"

#include <cstdint>
#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vorna {

void keep_large_blocks_returnable() {
#if defined(__GLIBC__)
    // A bound set explicitly stays fixed: glibc then no longer moves it (nor the trim bound).
    constexpr int own_pages_from_bytes = 128 * 1024;
    (void)mallopt(M_MMAP_THRESHOLD, own_pages_from_bytes);
#endif
}

void prefer_large_pages(void* block, std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t large_page = 2 * 1024 * 1024;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + large_page - 1) & ~(large_page - 1);
    const std::uintptr_t end = (start + size) & ~(large_page - 1);
    if (end > first) (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)size;
#endif
}

}  // namespace vorna
