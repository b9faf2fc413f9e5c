// The one home of the stb_image decoder: PNG and baseline JPEG from memory.
//
// Its big buffers (the inflated stream, the pixels) are big blocks on huge
// pages (render/big_blocks.h). A decode may write its pixels straight into
// memory a texture already holds (decode_image_into). The unused end of the
// last huge page of a picture kept goes back (image_trim).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <SDL2/SDL_log.h>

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

// A PNG of grey and alpha or of RGBA (8 bits, not interlaced) inflated one
// deflate block at a time and unfiltered row by row, as far as the rows
// asked for; of the inflated stream it holds the rows not yet unfiltered and
// the 32 KB of history the next block may copy from. Other PNGs are decoded
// whole by the decoder above at the first request. The blocks are read by
// stb_image's own inflater, driven here through its internals (stbi__zbuf and
// its block parsers, as in the stb_image 2.27 of Debian 12).
struct RowDecode {
    const unsigned char *bytes;
    int32_t length;
    int channels;  // 2 or 4, as in the PNG
    int w, h;
    uint8_t *pixels;  // w x h x channels, filled from the top: rows_done rows
    bool own_pixels;
    int rows_done;
    bool failed, whole_file;  // whole_file: not ours to inflate; decode_whole on first need
    unsigned char *stream;     // the IDAT chunks' data, joined
    size_t stream_length;
    stbi__zbuf z;              // its output: the window
    size_t window_base;        // offset in the inflated stream of z.zout_start
    bool final_block;
};

enum : size_t {
    ROW_HISTORY = 32768,          // the farthest a deflate copy reaches back
    ROW_WINDOW = 1u << 20,        // first size of the window; the decoder grows it for a bigger block
    ROW_SLIDE = 256u << 10,       // the window slides once this much of it is used up
};

static uint32_t png_u32(const unsigned char *p) {
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

// the IDAT data of an 8-bit PNG of d->channels (grey and alpha, RGBA), not
// interlaced; false for any other, which is then decoded whole
static bool png_stream(RowDecode *d) {
    static const unsigned char SIGNATURE[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};
    const unsigned char *p = d->bytes, *end = d->bytes + d->length;
    if (d->length < 33 || memcmp(p, SIGNATURE, 8) != 0) return false;
    p += 8;
    size_t total = 0;
    bool header = false;
    // a first pass for the stream's length, a second to join it
    for (int pass = 0; pass < 2; pass++) {
        const unsigned char *c = p;
        size_t at = 0;
        while (end - c >= 12) {
            uint32_t n = png_u32(c);
            if (n > (uint32_t)(end - c - 12)) return false;
            const unsigned char *data = c + 8;
            if (memcmp(c + 4, "IHDR", 4) == 0) {
                if (pass == 1) {
                    c += 12 + n;
                    continue;
                }
                if (n != 13 || header) return false;
                d->w = (int)png_u32(data);
                d->h = (int)png_u32(data + 4);
                // depth 8, grey and alpha or RGBA, deflate, filters per row, not interlaced
                if (d->w <= 0 || d->h <= 0 || d->w > (1 << 14) || d->h > (1 << 14) || data[8] != 8 ||
                    data[9] != (d->channels == 2 ? 4 : 6) || data[10] != 0 || data[11] != 0 || data[12] != 0)
                    return false;
                header = true;
            } else if (memcmp(c + 4, "IDAT", 4) == 0) {
                if (!header) return false;
                if (pass == 0)
                    total += n;
                else
                    memcpy(d->stream + at, data, n);
                at += n;
            } else if (memcmp(c + 4, "IEND", 4) == 0) {
                break;
            } else if (!(c[4] & 32)) {
                return false;  // a chunk the picture needs that this reader does not know (a palette...)
            }
            c += 12 + n;
        }
        if (pass == 0) {
            if (!header || total == 0) return false;
            d->stream = (unsigned char *)big_malloc(total);
            if (!d->stream) return false;
            d->stream_length = total;
        }
    }
    big_trim(d->stream);
    return true;
}

static int paeth(int a, int b, int c) {
    int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// row r from its filter byte and bytes in raw, as the PNG filters define it
static bool unfilter_row(RowDecode *d, const unsigned char *raw, int r) {
    const size_t n = (size_t)d->w * d->channels, b = (size_t)d->channels;
    uint8_t *cur = d->pixels + (size_t)r * n;
    const uint8_t *prior = r > 0 ? cur - n : nullptr;
    const unsigned char *in = raw + 1;
    switch (raw[0]) {
    case 0: memcpy(cur, in, n); break;
    case 1:
        for (size_t k = 0; k < n; k++) cur[k] = (uint8_t)(in[k] + (k >= b ? cur[k - b] : 0));
        break;
    case 2:
        for (size_t k = 0; k < n; k++) cur[k] = (uint8_t)(in[k] + (prior ? prior[k] : 0));
        break;
    case 3:
        for (size_t k = 0; k < n; k++)
            cur[k] = (uint8_t)(in[k] + (((k >= b ? cur[k - b] : 0) + (prior ? prior[k] : 0)) >> 1));
        break;
    case 4:
        for (size_t k = 0; k < n; k++)
            cur[k] = (uint8_t)(in[k] + paeth(k >= b ? cur[k - b] : 0, prior ? prior[k] : 0,
                                             k >= b && prior ? prior[k - b] : 0));
        break;
    default: return stbi__err("invalid filter", "Corrupt PNG") && false;
    }
    return true;
}

RowDecode *row_decode_begin(const unsigned char *bytes, int32_t length, int channels, uint8_t *into, int *w,
                            int *h, uint8_t **pixels) {
    if (channels != 2 && channels != 4) return nullptr;
    RowDecode *d = (RowDecode *)calloc(1, sizeof *d);
    if (!d) return nullptr;
    d->bytes = bytes;
    d->length = length;
    d->channels = channels;
    if (!png_stream(d)) {
        big_free(d->stream);
        d->stream = nullptr;
        d->whole_file = true;
        int image_channels;
        if (!stbi_info_from_memory(bytes, length, &d->w, &d->h, &image_channels)) {
            free(d);
            return nullptr;
        }
    }
    if (into && (d->w != *w || d->h != *h)) {
        big_free(d->stream);
        free(d);
        return nullptr;
    }
    d->own_pixels = !into;
    d->pixels = into ? into : (uint8_t *)big_malloc((size_t)d->w * (size_t)d->h * channels);
    if (!d->pixels) {
        big_free(d->stream);
        free(d);
        return nullptr;
    }
    *w = d->w;
    *h = d->h;
    *pixels = d->pixels;
    return d;
}

// the whole picture by the decoder above, into the pixels
static bool decode_whole(RowDecode *d) {
    d->whole_file = false;
    if (!decode_image_into(d->bytes, d->length, d->channels, d->pixels, d->w, d->h)) return false;
    d->rows_done = d->h;
    return true;
}

// what the rows no longer need, beyond the history, leaves the window once
// it is at least `least` bytes
static void slide_window(RowDecode *d, size_t least) {
    stbi__zbuf *a = &d->z;
    const size_t row_bytes = (size_t)d->w * d->channels + 1;
    const size_t inflated = d->window_base + (size_t)(a->zout - a->zout_start);
    size_t keep = d->rows_done * row_bytes;
    if (inflated < ROW_HISTORY) return;
    if (inflated - ROW_HISTORY < keep) keep = inflated - ROW_HISTORY;
    if (keep < d->window_base + least || keep <= d->window_base) return;
    size_t drop = keep - d->window_base;
    memmove(a->zout_start, a->zout_start + drop, (size_t)(a->zout - a->zout_start) - drop);
    a->zout -= drop;
    d->window_base = keep;
}

// the next deflate block into the window, then every row it completes
static bool inflate_block(RowDecode *d) {
    stbi__zbuf *a = &d->z;
    if (!a->zout_start) {
        char *window = (char *)decode_malloc(ROW_WINDOW);
        if (!window) return false;
        a->zbuffer = d->stream;
        a->zbuffer_end = d->stream + d->stream_length;
        a->zout_start = a->zout = window;
        a->zout_end = window + ROW_WINDOW;
        a->z_expandable = 1;
        if (!stbi__parse_zlib_header(a)) return false;
        a->num_bits = 0;
        a->code_buffer = 0;
    }
    d->final_block = stbi__zreceive(a, 1);
    int type = stbi__zreceive(a, 2);
    if (type == 0) {
        if (!stbi__parse_uncompressed_block(a)) return false;
    } else if (type == 3) {
        return stbi__err("bad block", "Corrupt PNG") && false;
    } else {
        if (type == 1) {
            if (!stbi__zbuild_huffman(&a->z_length, stbi__zdefault_length, STBI__ZNSYMS)) return false;
            if (!stbi__zbuild_huffman(&a->z_distance, stbi__zdefault_distance, 32)) return false;
        } else if (!stbi__compute_huffman_codes(a)) {
            return false;
        }
        if (!stbi__parse_huffman_block(a)) return false;
    }
    const size_t row_bytes = (size_t)d->w * d->channels + 1;
    const size_t inflated = d->window_base + (size_t)(a->zout - a->zout_start);
    while (d->rows_done < d->h && (size_t)(d->rows_done + 1) * row_bytes <= inflated) {
        if (!unfilter_row(d, (const unsigned char *)a->zout_start + (d->rows_done * row_bytes - d->window_base),
                          d->rows_done))
            return false;
        d->rows_done++;
    }
    if (d->final_block && d->rows_done < d->h) return stbi__err("not enough pixels", "Corrupt PNG") && false;
    slide_window(d, ROW_SLIDE);
    return true;
}

static void row_decode_done(RowDecode *d) {
    decode_free(d->z.zout_start);
    d->z.zout_start = nullptr;
    big_free(d->stream);
    d->stream = nullptr;
    if (d->own_pixels) big_trim(d->pixels);
}

bool row_decode_rows(RowDecode *d, int rows) {
    if (!d || d->failed) return false;
    if (rows > d->h) rows = d->h;
    if (d->rows_done >= rows) return true;
    bool ok = d->whole_file ? decode_whole(d) : true;
    while (ok && d->rows_done < rows) ok = inflate_block(d);
    if (!ok) {
        d->failed = true;
        SDL_Log("Kunne ikke læse indlejret billede: %s", stbi_failure_reason());
    }
    if (!ok || d->rows_done == d->h) {
        row_decode_done(d);
    } else if (d->z.zout_start) {
        // until the next need the window holds the history alone
        slide_window(d, 0);
        big_release_after(d->z.zout_start, (size_t)(d->z.zout - d->z.zout_start));
    }
    return ok;
}

bool row_decode_holds(const RowDecode *d, int rows) { return d && (d->rows_done >= rows || d->rows_done >= d->h); }

void row_decode_end(RowDecode *d) {
    if (!d) return;
    row_decode_done(d);
    if (d->own_pixels) big_free(d->pixels);
    free(d);
}
