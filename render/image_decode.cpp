// The one home of the stb_image decoder: PNG and baseline JPEG from memory.
//
// The big buffers of a decode (the inflated stream, the pixels) come from
// their own mappings marked for huge pages: on a fresh process the page
// faults of some 100 MB of first-touch memory otherwise cost as much as the
// decoding itself.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

enum : size_t {
    DECODE_BIG_BLOCK = 1u << 20,
    DECODE_HUGE_PAGE = 2u << 20,
    DECODE_HEADER = 64,  // keeps the returned block 64-byte aligned
};

// header: requested size, then the mapped size (0 for a malloc block)
static void *decode_malloc(size_t n) {
    if (n < DECODE_BIG_BLOCK || !PLATFORM_HUGE_PAGES) {
        size_t *p = (size_t *)malloc(n + DECODE_HEADER);
        if (!p) return nullptr;
        p[0] = n;
        p[1] = 0;
        return (char *)p + DECODE_HEADER;
    }
    size_t total = (n + DECODE_HEADER + DECODE_HUGE_PAGE - 1) & ~(size_t)(DECODE_HUGE_PAGE - 1);
    char *m = (char *)mmap(nullptr, total + DECODE_HUGE_PAGE, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == (char *)MAP_FAILED) return nullptr;
    char *start = (char *)(((uintptr_t)m + DECODE_HUGE_PAGE - 1) & ~(uintptr_t)(DECODE_HUGE_PAGE - 1));
    if (start > m) munmap(m, start - m);
    size_t tail = (size_t)(m + total + DECODE_HUGE_PAGE - (start + total));
    if (tail) munmap(start + total, tail);
    madvise(start, total, MADV_HUGEPAGE);
    size_t *p = (size_t *)start;
    p[0] = n;
    p[1] = total;
    return start + DECODE_HEADER;
}

static void decode_free(void *q) {
    if (!q) return;
    size_t *p = (size_t *)((char *)q - DECODE_HEADER);
    if (p[1])
        munmap(p, p[1]);
    else
        free(p);
}

// the unused end of a big block's last huge page goes back: a picture kept
// for the run holds no more than it uses
void image_trim(void *q) {
    if (!q) return;
    size_t *p = (size_t *)((char *)q - DECODE_HEADER);
    if (!p[1]) return;
    size_t page = 4096;
    size_t used = (p[0] + DECODE_HEADER + page - 1) & ~(page - 1);
    if (used >= p[1]) return;
    if (munmap((char *)p + used, p[1] - used) == 0) p[1] = used;
}

static void *decode_realloc(void *q, size_t n) {
    if (!q) return decode_malloc(n);
    size_t old = ((size_t *)((char *)q - DECODE_HEADER))[0];
    void *r = decode_malloc(n);
    if (!r) return nullptr;
    memcpy(r, q, old < n ? old : n);
    decode_free(q);
    return r;
}

#define STBI_MALLOC decode_malloc
#define STBI_REALLOC decode_realloc
#define STBI_FREE decode_free
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
