// Big blocks: what is written stays through realloc and trim, whichever
// allocator a block came from, and past the table's end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/big_blocks.h"

namespace {

void fill(void *p, size_t n, uint8_t seed) {
    for (size_t i = 0; i < n; i++) ((uint8_t *)p)[i] = (uint8_t)(seed + i * 31 + i / 4093);
}

bool holds(const void *p, size_t n, uint8_t seed) {
    for (size_t i = 0; i < n; i++)
        if (((const uint8_t *)p)[i] != (uint8_t)(seed + i * 31 + i / 4093)) return false;
    return true;
}

}  // namespace

TEST(BigBlocks, ReallocKeepsTheBytesAcrossTheSizes) {
    const size_t MB = 1 << 20;
    struct {
        const char *what;
        size_t from, to;
        bool from_c_library;  // the block was the C library's malloc
    } cases[] = {
        {"small to small", 1000, 5000, false},
        {"small to big", 5000, 3 * MB, false},
        {"big to bigger", 3 * MB, 7 * MB + 5, false},
        {"big to small", 5 * MB, 100, false},
        {"a huge page exactly", 2 * MB, 4 * MB, false},
        {"the C library's small block grows big", 70000, 6 * MB, true},
        {"the C library's big block grows", 3 * MB, 9 * MB, true},
    };
    for (auto &c : cases) {
        void *p = c.from_c_library ? malloc(c.from) : big_malloc(c.from);
        ASSERT_NE(p, nullptr) << c.what;
        fill(p, c.from, 7);
        void *q = big_realloc(p, c.to);
        ASSERT_NE(q, nullptr) << c.what;
        size_t kept = c.from < c.to ? c.from : c.to;
        EXPECT_TRUE(holds(q, kept, 7)) << c.what;
        memset(q, 1, c.to);  // all of it is there to write
        big_free(q);
    }
    big_free(nullptr);
}

TEST(BigBlocks, TrimKeepsTheBlockAndManyBlocksAreHeldAtOnce) {
    const size_t sizes[] = {(1 << 20) + 1, (3 << 20) + 4097, 15 << 20, 2 << 20};
    for (size_t n : sizes) {
        uint8_t *p = (uint8_t *)big_malloc(n);
        ASSERT_NE(p, nullptr);
        fill(p, n, 3);
        big_trim(p + n / 2);  // any pointer into the block
        EXPECT_TRUE(holds(p, n, 3)) << n;
        big_trim(p);
        p[n - 1] = 9;
        big_free(p);
    }
    int local = 0;
    big_trim(&local);  // not a big block: nothing happens

    // more blocks than the table has entries: the rest are the C library's
    std::vector<void *> held;
    for (int i = 0; i < 100; i++) {
        held.push_back(big_malloc((1 << 20) + (size_t)i * 4096));
        ASSERT_NE(held.back(), nullptr);
        fill(held.back(), 1 << 20, (uint8_t)i);
    }
    for (int i = 0; i < 100; i++) {
        EXPECT_TRUE(holds(held[i], 1 << 20, (uint8_t)i)) << i;
        held[i] = big_realloc(held[i], (2 << 20) + 1);
        ASSERT_NE(held[i], nullptr);
        EXPECT_TRUE(holds(held[i], 1 << 20, (uint8_t)i)) << i;
    }
    for (void *p : held) big_free(p);
}
