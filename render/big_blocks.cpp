// Big blocks on huge pages; see big_blocks.h.
#include "render/big_blocks.h"

#include <malloc.h>
#include <sys/mman.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

enum : size_t {
    BIG_HUGE_PAGE = 2u << 20,
    BIG_PAGE = 4096,
    BIG_TABLE = 64,  // blocks held at once; beyond it they are the C library's
};

// n is the size asked for and bounds what grow copies; mapped is the length still mapped, which
// big_trim may lower and big_free hands to munmap.
struct BigBlock {
    char *start;  // null: a free entry
    size_t n;
    size_t mapped;
};

static BigBlock big_table[BIG_TABLE];
static SDL_SpinLock big_lock;

// a new zeroed mapping for n bytes, or null (then the C library's); whole:
// its last huge page whole, else it ends at its last 4 KB page
static void *map_block(size_t n, bool whole) {
    if (!PLATFORM_HUGE_PAGES || n < BIG_BLOCK_BYTES || n > SIZE_MAX / 2) return nullptr;
    const size_t unit = whole ? BIG_HUGE_PAGE : BIG_PAGE;
    // Rounds up to a multiple of unit, a power of two: 5 MB becomes 6 MB when whole and stays 5 MB
    // otherwise.
    size_t mapped = (n + unit - 1) & ~(unit - 1);
    // mmap promises only page alignment, so one huge page more is reserved: an aligned start then
    // fits wherever the mapping lands, and the munmaps below return the slack on either side.
    size_t reserved = mapped + BIG_HUGE_PAGE;
    char *m = (char *)mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == (char *)MAP_FAILED) return nullptr;
    char *start = (char *)(((uintptr_t)m + BIG_HUGE_PAGE - 1) & ~(uintptr_t)(BIG_HUGE_PAGE - 1));
    if (start > m) munmap(m, (size_t)(start - m));
    if (m + reserved > start + mapped) munmap(start + mapped, (size_t)(m + reserved - (start + mapped)));
    madvise(start, mapped, MADV_HUGEPAGE);
    SDL_AtomicLock(&big_lock);
    for (BigBlock &b : big_table)
        if (!b.start) {
            b = BigBlock{start, n, mapped};
            SDL_AtomicUnlock(&big_lock);
            return start;
        }
    SDL_AtomicUnlock(&big_lock);
    // The table is full: big_free would pass an unrecorded mapping to free(), so it is undone and
    // the caller falls back to malloc.
    munmap(start, mapped);
    return nullptr;
}

// the entry of p, taken out of the table when `take`; false for a C library block
static bool find_block(void *p, BigBlock *out, bool take) {
    SDL_AtomicLock(&big_lock);
    for (BigBlock &b : big_table)
        if (b.start && b.start == (char *)p) {
            *out = b;
            // Cleared before big_free unmaps, since another thread's mmap may get the same address
            // at once and record it anew.
            if (take) b.start = nullptr;
            SDL_AtomicUnlock(&big_lock);
            return true;
        }
    SDL_AtomicUnlock(&big_lock);
    return false;
}

void *big_malloc(size_t n) {
    void *p = map_block(n, true);
    return p ? p : malloc(n);
}

static void *exact_malloc(size_t n) {
    void *p = map_block(n, false);
    return p ? p : malloc(n);
}

static void *exact_calloc(size_t count, size_t size) {
    // A wrapped product would pass for a small request; testing size first avoids dividing by
    // zero.
    if (size && count > SIZE_MAX / size) return nullptr;
    void *p = map_block(count * size, false);
    return p ? p : calloc(count, size);
}

void big_free(void *p) {
    if (!p) return;
    BigBlock b;
    if (find_block(p, &b, true))
        munmap(b.start, b.mapped);
    else
        free(p);
}

static void *grow(void *p, size_t n, bool whole) {
    if (!p) return whole ? big_malloc(n) : exact_malloc(n);
    BigBlock b;
    const bool big = find_block(p, &b, false);
    // Only a block that is small and stays small goes to realloc; others are copied to a new
    // block, even when shrinking.
    if (!big && n < BIG_BLOCK_BYTES) return realloc(p, n);
    const size_t old = big ? b.n : malloc_usable_size(p);
    void *q = whole ? big_malloc(n) : exact_malloc(n);
    if (!q) return nullptr;
    memcpy(q, p, old < n ? old : n);
    big_free(p);
    return q;
}

void *big_realloc(void *p, size_t n) { return grow(p, n, true); }
static void *exact_realloc(void *p, size_t n) { return grow(p, n, false); }

void big_trim(void *p) {
    SDL_AtomicLock(&big_lock);
    for (BigBlock &b : big_table)
        if (b.start && (char *)p >= b.start && (char *)p < b.start + b.mapped) {
            size_t used = (b.n + BIG_PAGE - 1) & ~(BIG_PAGE - 1);
            // With n of 5 MB in a 6 MB mapping the last 1 MB goes; mapped shrinks only if munmap
            // succeeds, so it matches what big_free must unmap.
            if (used < b.mapped && munmap(b.start + used, b.mapped - used) == 0) b.mapped = used;
            break;
        }
    SDL_AtomicUnlock(&big_lock);
}

void big_release_after(void *p, size_t keep) {
    SDL_AtomicLock(&big_lock);
    for (BigBlock &b : big_table)
        if (b.start && (char *)p >= b.start && (char *)p < b.start + b.mapped) {
            // Rounded up so that a partly kept page stays: p 100 bytes in and keep 5000 give 8192.
            // The range stays mapped, so the entry is unchanged.
            size_t from = ((size_t)((char *)p - b.start) + keep + BIG_PAGE - 1) & ~(BIG_PAGE - 1);
            if (from < b.mapped) madvise(b.start + from, b.mapped - from, MADV_DONTNEED);
            break;
        }
    SDL_AtomicUnlock(&big_lock);
}

void big_blocks_for_sdl(void) { SDL_SetMemoryFunctions(exact_malloc, exact_calloc, exact_realloc, big_free); }
