// The one home of the stb_image decoder: PNG and baseline JPEG from memory.
//
// Its big buffers (the inflated stream, the pixels) are big blocks on huge
// pages (render/big_blocks.h). A decode may write its pixels straight into
// memory a texture already holds (decode_image_into). The unused end of the
// last huge page of a picture kept goes back (image_trim).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "render/big_blocks.h"

// the block the decoder's allocation of exactly offer_size bytes gets, on
// this thread, during decode_image_into; no other allocation of the decoder
// is of the final pixels' size
static thread_local unsigned char *offered = nullptr;
static thread_local size_t offer_size = 0;
static thread_local bool offer_taken = false;

static void *decode_malloc(size_t n) {
    if (offered && !offer_taken && n == offer_size) {
        offer_taken = true;
        return offered;
    }
    return big_malloc(n);
}

static void decode_free(void *q) {
    if (q && q == offered) return;
    big_free(q);
}

static void *decode_realloc(void *q, size_t n) {
    if (!q || q != offered) return big_realloc(q, n);
    void *r = big_malloc(n);
    if (r) memcpy(r, q, offer_size < n ? offer_size : n);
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

bool decode_image_into(const unsigned char *bytes, int32_t length, int channels, unsigned char *into, int w,
                       int h) {
    offered = into;
    offer_size = (size_t)w * (size_t)h * (size_t)channels;
    offer_taken = false;
    int got_w = 0, got_h = 0, got_channels;
    unsigned char *pixels = stbi_load_from_memory(bytes, length, &got_w, &got_h, &got_channels, channels);
    offered = nullptr;
    if (!pixels) return false;
    const bool fits = got_w == w && got_h == h;
    if (pixels != into) {
        if (fits) memcpy(into, pixels, offer_size);
        big_free(pixels);
    }
    if (!fits) stbi__err("another size", "not the size its header gave");
    big_trim(into);
    return fits;
}

void image_trim(void *pixels) { big_trim(pixels); }
