#pragma once
#include <cstddef>

namespace vorna {

// Blocks of 128 KiB and more get pages of their own, given back to the system when freed. glibc by
// default raises that bound each time such a block is freed (up to 32 MiB) and from then on keeps
// large blocks in the heap of the thread that freed them: one 8 MiB reply read on each worker stayed
// resident for the program's life. Call before the first command runs; does nothing without glibc.
void keep_large_blocks_returnable();

// Asks for the block's whole 2 MiB spans to be backed by large pages, before it is first written:
// a block of its own pages costs one fault per 4 KiB page, which under virtual machines takes longer
// than copying the block. A span that the block fills but for its first or last 64 bytes counts as
// the block's own (the rest is the allocator's header of the block's own mapping). Does nothing
// where the system has no such advice.
void prefer_large_pages(void* block, std::size_t size);

// The capacity to allocate for `size` bytes so that a block of its own pages covers whole 2 MiB
// spans (the system then places it on a span boundary, and prefer_large_pages covers all of it);
// `size` itself below one span.
std::size_t large_block_capacity(std::size_t size);

}  // namespace vorna
