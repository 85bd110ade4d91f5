#include "platform/heap_policy.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vorna {

void keep_large_blocks_returnable() {
#if defined(__GLIBC__)
    // A bound set explicitly stays fixed: glibc then no longer moves it (nor the trim bound).
    constexpr int own_pages_from_bytes = 128 * 1024;
    (void)mallopt(M_MMAP_THRESHOLD, own_pages_from_bytes);
#endif
}

}  // namespace vorna
