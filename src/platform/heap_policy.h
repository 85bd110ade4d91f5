#pragma once

namespace vorna {

// Blocks of 128 KiB and more get pages of their own, given back to the system when freed. glibc by
// default raises that bound each time such a block is freed (up to 32 MiB) and from then on keeps
// large blocks in the heap of the thread that freed them: one 8 MiB reply read on each worker stayed
// resident for the program's life. Call first thing in main(); does nothing without glibc.
void keep_large_blocks_returnable();

}  // namespace vorna
