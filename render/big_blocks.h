// big_blocks.h -- memory for decoded pictures and textures: big blocks on huge pages.
//
// A block of BIG_BLOCK_BYTES or more gets a mapping of its own, whole huge
// pages marked for transparent huge pages: on a fresh process the page
// faults of tens of megabytes of first-touch memory otherwise cost as much
// as decoding them. A block kept for long gives back, once filled, the part
// of its last huge page it does not use (big_trim).
// Smaller blocks, and every block in the page (no huge pages there), are the
// C library's. big_free and big_realloc take either kind, so SDL can be
// switched over to these functions at any time (big_blocks_for_sdl).
// Thread-safe: the window's decoders allocate side by side.
#pragma once

#include <cstddef>

enum { BIG_BLOCK_BYTES = 1 << 20 };

void *big_malloc(size_t n);
void *big_realloc(void *p, size_t n);
void big_free(void *p);
// the unused end of the last huge page of the big block that holds p goes
// back, so a picture kept for the run holds no more than it uses; nothing
// for any other pointer
void big_trim(void *p);
// the pages of the big block that holds p from `keep` bytes past p on are
// let go (they read as zeros when touched again); nothing for any other pointer
void big_release_after(void *p, size_t keep);

// SDL allocates through functions like these from now on, its big blocks
// ending at their last 4 KB page (its surfaces are kept, and filled by SDL
// at once); the blocks it holds from before stay the C library's and are
// freed as such
void big_blocks_for_sdl(void);
