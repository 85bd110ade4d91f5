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
    // A bound set explicitly stays fixed: glibc then no longer moves it (nor the trim bound). The
    // trim bound is set back to glibc's first value too: blocks freed before this call may have
    // raised it.
    constexpr int own_pages_from_bytes = 128 * 1024;
    constexpr int trim_from_bytes = 128 * 1024;
    (void)mallopt(M_MMAP_THRESHOLD, own_pages_from_bytes);
    (void)mallopt(M_TRIM_THRESHOLD, trim_from_bytes);
#endif
}

namespace {

constexpr std::size_t large_page = 2 * 1024 * 1024;
// room for the allocator's own header and the terminator of a string
constexpr std::size_t header_room = 64;

}  // namespace

std::size_t large_block_capacity(std::size_t size) {
    if (size < large_page) return size;
    return (size + header_room + large_page - 1) / large_page * large_page - header_room;
}

void prefer_large_pages(void* block, std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t end = start + size;
    const std::uintptr_t below = start & ~(large_page - 1);
    const std::uintptr_t above = (end + large_page - 1) & ~(large_page - 1);
    const std::uintptr_t first = start - below <= header_room ? below : below + large_page;
    const std::uintptr_t last = above - end <= header_room ? above : end & ~(large_page - 1);
    if (size >= large_page && last > first) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)size;
#endif
}

}  // namespace vorna
