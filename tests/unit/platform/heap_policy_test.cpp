#include "platform/heap_policy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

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

#if defined(__linux__)
// The VmFlags of the mapping that holds `address`, from /proc/self/smaps.
std::string mapping_flags(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t low = 0, high = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> low >> dash >> high && dash == '-') {
            inside = low <= at && at < high;
            continue;
        }
        if (inside && line.starts_with("VmFlags:")) return line;
    }
    return {};
}

TEST(HeapPolicy, LargePagesAreAdvisedOnlyOverWholeSpansInsideTheBlock) {
    constexpr std::size_t span = 2 << 20;
    void* block = std::malloc(4 * span);
    ASSERT_NE(block, nullptr);
    prefer_large_pages(block, 4 * span);
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const auto first_span = (start + span - 1) & ~(span - 1);
    EXPECT_NE(mapping_flags(reinterpret_cast<void*>(first_span)).find(" hg"), std::string::npos);
    // A head that is more than an allocator's header short of a whole span is left alone.
    if (start % span > 64) EXPECT_EQ(mapping_flags(block).find(" hg"), std::string::npos);
    std::memset(block, 7, 4 * span);
    EXPECT_EQ(static_cast<unsigned char*>(block)[4 * span - 1], 7);
    std::free(block);
}

TEST(HeapPolicy, ABlockOfLargeBlockCapacityIsAdvisedWhole) {
    constexpr std::size_t span = 2 << 20;
    const std::size_t capacity = large_block_capacity(5 * span + 123);
    void* block = std::malloc(capacity + 1);
    ASSERT_NE(block, nullptr);
    prefer_large_pages(block, capacity);
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    // where the system placed its mapping on a span boundary, the span holding the header counts
    if (start % span <= 64) EXPECT_NE(mapping_flags(block).find(" hg"), std::string::npos);
    const auto* last = static_cast<const char*>(block) + capacity - 1;
    if ((start + capacity) % span >= span - 64) EXPECT_NE(mapping_flags(last).find(" hg"), std::string::npos);
    std::free(block);
}

TEST(HeapPolicy, BlocksSmallerThanASpanAreLeftAlone) {
    char small[64] = {};
    prefer_large_pages(small, sizeof small);
    prefer_large_pages(nullptr, 0);
    EXPECT_EQ(mapping_flags(small).find(" hg"), std::string::npos);
}
#endif

TEST(HeapPolicy, LargeBlockCapacityRoundsToWholeSpansLessTheHeaderRoom) {
    constexpr std::size_t span = 2 << 20;
    const struct {
        std::size_t size, capacity;
    } cases[] = {
        {0, 0},
        {100, 100},
        {span - 1, span - 1},
        {span, 2 * span - 64},
        {2 * span - 64, 2 * span - 64},
        {2 * span - 63, 3 * span - 64},
        {8128068, 4 * span - 64},
    };
    for (const auto& c : cases) EXPECT_EQ(large_block_capacity(c.size), c.capacity) << c.size;
}

}  // namespace
}  // namespace vorna
