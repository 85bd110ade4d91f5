#include "platform/heap_policy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vorna {
namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
TEST(HeapPolicy, ALargeBlockAfterAFreedLargerOneStillGetsPagesOfItsOwn) {
    keep_large_blocks_returnable();
    // Through pointers the compiler cannot see through, so it does not fold the pairs away.
    void* (*volatile allocate)(std::size_t) = std::malloc;
    void (*volatile release)(void*) = std::free;
    // Without the policy, freeing the 24 MiB block raises glibc's bound above 16 MiB, and the second
    // block then comes from the heap, where it stays once freed.
    void* first = allocate(24 << 20);
    ASSERT_NE(first, nullptr);
    std::memset(first, 1, 4096);
    release(first);
    malloc_trim(0);  // so the heap's free top, left by earlier tests, cannot serve the next block
    const auto before = mallinfo2().hblks;
    void* second = allocate(16 << 20);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(mallinfo2().hblks, before + 1);
    release(second);
    EXPECT_EQ(mallinfo2().hblks, before);
}
#endif

TEST(HeapPolicy, CanBeCalledAgain) {
    keep_large_blocks_returnable();
    keep_large_blocks_returnable();
}

}  // namespace
}  // namespace vorna
