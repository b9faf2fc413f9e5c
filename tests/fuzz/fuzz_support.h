// Helpers the fuzz targets share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// the fuzzer's bytes as a read-only stream; fmemopen refuses a size of 0
inline FILE *open_bytes(const uint8_t *data, size_t size) {
    static const char EMPTY[1] = {0};
    if (size == 0) return fmemopen((void *)EMPTY, 0 + 1, "r");
    return fmemopen((void *)data, size, "r");
}

// a finding: the message, then abort so libFuzzer keeps the input
#define FUZZ_CHECK(cond)                                                           \
    do {                                                                           \
        if (!(cond)) {                                                             \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            abort();                                                               \
        }                                                                          \
    } while (0)
