// Scaled copies on the software renderer, stretched once (see copy_cache.h).
#include "render/copy_cache.h"

#include "render/textures.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define COPY_CACHE_AVX2 1
#endif

namespace {

// what a copy is of; compared and hashed byte for byte (no padding)
struct CopyKey {
    const void *source;  // the texture or grey image; null while the slot is free
    SDL_Rect from;
    int32_t w, h;   // the size drawn
    float fw, fh;   // turned: the size as asked, half of which is the centre SDL turns about
    float angle;    // 0: not turned
    int32_t flip;   // turned: SDL_RendererFlip
    SDL_Rect cut;   // narrowed to the clip: the part of the w x h rectangle that shows; w 0: not narrowed
};
static_assert(sizeof(CopyKey) == sizeof(void *) + 14 * 4, "CopyKey has no padding");

struct CopyEntry {
    CopyKey key;
    SDL_Texture *copy;
    const uint32_t *pixels;  // the copy's pixels, rows of pitch words: ABGR8888, turned ones ARGB8888
    int32_t pitch;
    int32_t pw, ph;  // the copy's size
    SDL_Point at;    // its place from the corner of the rectangle drawn
    // per row the columns from the first to past the last pixel that is not
    // wholly transparent (blending those changes nothing); malloc'ed
    int16_t *spans;
};

CopyEntry copy_table[COPY_CACHE_SLOTS];
int32_t copy_count = 0;
int32_t copy_pixels = 0;
SDL_Texture *copy_sources[COPY_CACHE_SOURCES];
int32_t copy_source_count = 0;
SDL_Renderer *copy_renderer = nullptr;
SDL_Surface *copy_target = nullptr;
bool copy_software = false;

uint32_t copy_hash(const CopyKey &key) {
    uint32_t words[sizeof key / 4];
    memcpy(words, &key, sizeof key);
    uint64_t k = 0xCBF29CE484222325ull;
    for (uint32_t v : words) k = (k ^ v) * 0x100000001B3ull;
    return (uint32_t)(k ^ k >> 29) & (COPY_CACHE_SLOTS - 1);
}

bool same_key(const CopyKey &a, const CopyKey &b) { return memcmp(&a, &b, sizeof a) == 0; }

// Copies made only when asked for a second time: a turn or a cut that moves
// on every frame (the helicopter easing into its tilt, a spark crossing the
// clip) then costs nothing but a look in this ring.
CopyKey copy_recent[COPY_CACHE_RECENT];
int32_t copy_recent_next = 0;

bool seen_recently(const CopyKey &key) {
    for (const CopyKey &k : copy_recent)
        if (same_key(k, key)) return true;
    copy_recent[copy_recent_next] = key;
    copy_recent_next = (copy_recent_next + 1) % COPY_CACHE_RECENT;
    return false;
}

void drop_copies(const void *source) {
    bool any = false;
    for (CopyEntry &e : copy_table) {
        if (!e.key.source || (source && e.key.source != source)) continue;
        if (e.copy) SDL_DestroyTexture(e.copy);
        free(e.spans);
        e = CopyEntry{};
        any = true;
    }
    if (!any) return;
    // open addressing: what is left is put back in its place
    static CopyEntry kept[COPY_CACHE_SLOTS];
    int32_t n = 0;
    for (CopyEntry &e : copy_table)
        if (e.key.source) {
            kept[n++] = e;
            e = CopyEntry{};
        }
    copy_count = 0;
    copy_pixels = 0;
    for (int32_t i = 0; i < n; i++) {
        const CopyEntry &e = kept[i];
        uint32_t s = copy_hash(e.key);
        while (copy_table[s].key.source) s = (s + 1) & (COPY_CACHE_SLOTS - 1);
        copy_table[s] = e;
        copy_count++;
        copy_pixels += e.pw * e.ph;
    }
}

bool is_source(const SDL_Texture *t) {
    for (int32_t i = 0; i < copy_source_count; i++)
        if (copy_sources[i] == t) return true;
    return false;
}

// At scale 1 with the viewport at the origin: whether a copy to d may be
// drawn from a kept copy, and the part of d that shows (in vis). SDL cuts
// at the clip a 1:1 blend (cut), a flipped copy (stretched whole before it
// is blended, cut too) and a copy reaching out of the surface (stretched
// whole into scratch); a stretch inside the surface it narrows to the clip
// in its own way, so that one only where it lies wholly in the clip.
bool copy_fits(const SDL_Rect &d, bool cut, SDL_Rect *vis) {
    float sx, sy;
    SDL_RenderGetScale(renderer, &sx, &sy);
    if (sx != 1.0f || sy != 1.0f) return false;
    SDL_Rect view;
    SDL_RenderGetViewport(renderer, &view);
    if (view.x != 0 || view.y != 0) return false;
    SDL_Rect clip = view;
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect c;
        SDL_RenderGetClipRect(renderer, &c);
        if (!SDL_IntersectRect(&c, &view, &clip)) clip = SDL_Rect{0, 0, 0, 0};
    }
    auto inside = [](const SDL_Rect &r, const SDL_Rect &in) {
        return r.x >= in.x && r.y >= in.y && r.x + r.w <= in.x + in.w && r.y + r.h <= in.y + in.h;
    };
    if (!cut && !inside(d, clip) && inside(d, view)) {
        vis->w = -1;  // a stretch SDL narrows to the clip
        return false;
    }
    if (!SDL_IntersectRect(&d, &clip, vis)) *vis = SDL_Rect{d.x, d.y, 0, 0};
    return true;
}

// from (in a w x h surface of ABGR8888 pixels) stretched into a new streaming
// texture as SDL's linear scaling does; its pixels and pitch in words
SDL_Texture *stretch_copy(SDL_Surface *a, const SDL_Rect &from, int32_t w, int32_t h, const uint32_t **pixels,
                          int32_t *pitch) {
    SDL_Texture *copy = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!copy) return nullptr;
    void *dst_pixels;
    int dst_pitch;
    bool made = false;
    if (SDL_LockTexture(copy, nullptr, &dst_pixels, &dst_pitch) == 0) {
        SDL_Surface *b = SDL_CreateRGBSurfaceWithFormatFrom(dst_pixels, w, h, 32, dst_pitch, SDL_PIXELFORMAT_ABGR8888);
        made = b && SDL_SoftStretchLinear(a, &from, b, nullptr) == 0;
        SDL_FreeSurface(b);
        SDL_UnlockTexture(copy);
        // a streaming texture of the software renderer is its surface: the pixels stay put
        *pixels = (const uint32_t *)dst_pixels;
        *pitch = dst_pitch / 4;
    }
    if (!made) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    return copy;
}

// a registered texture's pixels stretched
SDL_Texture *make_copy(const CopyKey &key, const uint32_t **pixels, int32_t *pitch, SDL_Point *) {
    SDL_Texture *t = (SDL_Texture *)key.source;
    const SDL_Rect &from = key.from;
    const int32_t w = key.w, h = key.h;
    Uint32 format;
    int access, tw, th;
    SDL_ScaleMode mode;
    if (SDL_QueryTexture(t, &format, &access, &tw, &th) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
        format != SDL_PIXELFORMAT_ABGR8888 || SDL_GetTextureScaleMode(t, &mode) != 0 || mode != SDL_ScaleModeLinear)
        return nullptr;
    if (from.x < 0 || from.y < 0 || from.w <= 0 || from.h <= 0 || from.x + from.w > tw || from.y + from.h > th)
        return nullptr;
    void *src_pixels;
    int src_pitch;
    SDL_Texture *copy = nullptr;
    if (SDL_LockTexture(t, nullptr, &src_pixels, &src_pitch) == 0) {
        SDL_Surface *a = SDL_CreateRGBSurfaceWithFormatFrom(src_pixels, tw, th, 32, src_pitch, SDL_PIXELFORMAT_ABGR8888);
        if (a) copy = stretch_copy(a, from, w, h, pixels, pitch);
        SDL_FreeSurface(a);
        SDL_UnlockTexture(t);
    }
    return copy;
}

// a grey image's rectangle widened to RGBA as the decoder widens it (grey
// into red, green and blue), then stretched: the pixels its RGBA texture gives
const GreyImage *grey_making = nullptr;
SDL_Texture *make_grey_copy(const CopyKey &key, const uint32_t **pixels, int32_t *pitch, SDL_Point *) {
    const GreyImage *g = grey_making;
    const SDL_Rect &from = key.from;
    const int32_t w = key.w, h = key.h;
    if (from.x < 0 || from.y < 0 || from.w <= 0 || from.h <= 0 || from.x + from.w > g->w || from.y + from.h > g->h)
        return nullptr;
    SDL_Surface *a = SDL_CreateRGBSurfaceWithFormat(0, from.w, from.h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!a) return nullptr;
    for (int32_t y = 0; y < from.h; y++) {
        const uint8_t *in = g->pixels + ((size_t)(from.y + y) * g->w + from.x) * 2;
        uint8_t *out = (uint8_t *)a->pixels + (size_t)y * a->pitch;
        for (int32_t x = 0; x < from.w; x++) {
            out[4 * x] = out[4 * x + 1] = out[4 * x + 2] = in[2 * x];
            out[4 * x + 3] = in[2 * x + 1];
        }
    }
    const SDL_Rect whole = {0, 0, from.w, from.h};
    SDL_Texture *copy = nullptr;
    if (w == from.w && h == from.h) {
        copy = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        void *out;
        int out_pitch;
        if (copy && SDL_LockTexture(copy, nullptr, &out, &out_pitch) == 0) {
            for (int32_t y = 0; y < h; y++)
                memcpy((uint8_t *)out + (size_t)y * out_pitch, (const uint8_t *)a->pixels + (size_t)y * a->pitch,
                       (size_t)w * 4);
            SDL_UnlockTexture(copy);
            *pixels = (const uint32_t *)out;
            *pitch = out_pitch / 4;
        } else if (copy) {
            SDL_DestroyTexture(copy);
            copy = nullptr;
        }
    } else {
        copy = stretch_copy(a, whole, w, h, pixels, pitch);
    }
    SDL_FreeSurface(a);
    return copy;
}

// SDL's own drawing of key's turn or cut, made aside: the registered texture
// drawn unblended and unmodulated into a clear target texture of w x h at
// (x, y) (turned about the centre of key.fw x key.fh, or narrowed to key.cut
// moved by x, y), from the same source rectangle as the real draw, so SDL
// does the same arithmetic. Unblended, SDL writes there exactly the pixels it
// would blend 1:1 into the picture: for a turn it clears the turned area,
// writes the turned surface's alpha and adds its colour; for a cut it
// converts its narrowed stretch. Those pixels are read back, cut to the
// ones that are not wholly transparent, into a new streaming texture of
// format; at: where they lie from (x, y).
SDL_Texture *draw_aside(const CopyKey &key, int32_t w, int32_t h, int32_t x, int32_t y, Uint32 format,
                        const uint32_t **pixels, int32_t *pitch, SDL_Point *at) {
    SDL_Texture *t = (SDL_Texture *)key.source;
    if (SDL_GetRenderTarget(renderer)) return nullptr;
    SDL_Texture *aside = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    uint32_t *read = (uint32_t *)malloc((size_t)w * h * 4);
    if (!aside || !read || SDL_SetRenderTarget(renderer, aside) != 0) {
        if (aside) SDL_DestroyTexture(aside);
        free(read);
        return nullptr;
    }
    Uint8 r, g, b, a;
    SDL_BlendMode blend;
    SDL_GetTextureColorMod(t, &r, &g, &b);
    SDL_GetTextureAlphaMod(t, &a);
    SDL_GetTextureBlendMode(t, &blend);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    const SDL_FRect place = {(float)x, (float)y, key.angle != 0.0f ? key.fw : (float)key.w,
                             key.angle != 0.0f ? key.fh : (float)key.h};
    if (key.angle != 0.0f) {
        SDL_RenderCopyExF(renderer, t, &key.from, &place, (double)key.angle, nullptr, (SDL_RendererFlip)key.flip);
    } else {
        const SDL_Rect clip = {x + key.cut.x, y + key.cut.y, key.cut.w, key.cut.h};
        SDL_RenderSetClipRect(renderer, &clip);
        SDL_RenderCopyF(renderer, t, &key.from, &place);
    }
    const bool drawn = SDL_RenderReadPixels(renderer, nullptr, format, read, w * 4) == 0;
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(aside);
    SDL_SetTextureColorMod(t, r, g, b);
    SDL_SetTextureAlphaMod(t, a);
    SDL_SetTextureBlendMode(t, blend);
    int32_t x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int32_t j = 0; drawn && j < h; j++)
        for (int32_t i = 0; i < w; i++)
            if (read[(size_t)j * w + i] >> 24) {
                x0 = i < x0 ? i : x0;
                x1 = i + 1 > x1 ? i + 1 : x1;
                y0 = j < y0 ? j : y0;
                y1 = j + 1;
            }
    // nothing drawn, or up to the edge of what was set aside (it may have lost some)
    SDL_Texture *copy = nullptr;
    if (drawn && x0 < x1 && x0 > 0 && y0 > 0 && x1 < w && y1 < h)
        copy = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, x1 - x0, y1 - y0);
    void *out;
    int out_pitch;
    if (copy && SDL_LockTexture(copy, nullptr, &out, &out_pitch) == 0) {
        for (int32_t j = y0; j < y1; j++)
            memcpy((uint8_t *)out + (size_t)(j - y0) * out_pitch, read + (size_t)j * w + x0, (size_t)(x1 - x0) * 4);
        SDL_UnlockTexture(copy);
        *pixels = (const uint32_t *)out;
        *pitch = out_pitch / 4;
        *at = SDL_Point{x0 - x, y0 - y};
    } else if (copy) {
        SDL_DestroyTexture(copy);
        copy = nullptr;
    }
    free(read);
    return copy;
}

// a turn as SDL draws it, set aside with room for any angle; ARGB8888, as
// SDL's turned surface is, so that SDL blends it with the same blitter
SDL_Texture *make_turned_copy(const CopyKey &key, const uint32_t **pixels, int32_t *pitch, SDL_Point *at) {
    const int32_t side = (int32_t)ceilf(sqrtf((float)(key.w * key.w + key.h * key.h))) + 8;
    return draw_aside(key, side, side, (side - key.w) / 2, (side - key.h) / 2, SDL_PIXELFORMAT_ARGB8888, pixels,
                      pitch, at);
}

// a stretch narrowed to the clip as SDL draws it, ABGR8888 as the source and
// SDL's narrowed stretch are
SDL_Texture *make_cut_copy(const CopyKey &key, const uint32_t **pixels, int32_t *pitch, SDL_Point *at) {
    return draw_aside(key, key.w + 2, key.h + 2, 1, 1, SDL_PIXELFORMAT_ABGR8888, pixels, pitch, at);
}

// makes the copy of key: its pixels and pitch, and where it goes when not at the corner
typedef SDL_Texture *(*CopyMaker)(const CopyKey &, const uint32_t **, int32_t *, SDL_Point *);

// the copy of key, made now if need be (on_repeat: when asked for a second time)
CopyEntry *find_copy(const CopyKey &key, CopyMaker make, bool on_repeat = false) {
    uint32_t s = copy_hash(key);
    for (;;) {
        CopyEntry &e = copy_table[s];
        if (!e.key.source) break;
        if (same_key(e.key, key)) return e.copy ? &e : nullptr;
        s = (s + 1) & (COPY_CACHE_SLOTS - 1);
    }
    const int32_t w = key.w, h = key.h;
    if (w * h > COPY_CACHE_PIXEL_BUDGET) return nullptr;
    if (on_repeat && !seen_recently(key)) return nullptr;
    if (copy_count >= COPY_CACHE_MAX_ENTRIES || copy_pixels + w * h > COPY_CACHE_PIXEL_BUDGET) {
        drop_copies(nullptr);
        s = copy_hash(key);
    }
    // a copy that cannot be made is remembered as such, so it is not tried again
    CopyEntry &e = copy_table[s];
    e = CopyEntry{key, nullptr, nullptr, 0, w, h, SDL_Point{0, 0}, nullptr};
    e.copy = make(key, &e.pixels, &e.pitch, &e.at);
    if (e.copy) SDL_QueryTexture(e.copy, nullptr, nullptr, &e.pw, &e.ph);
    e.spans = e.copy ? (int16_t *)malloc(sizeof(int16_t) * 2 * (size_t)e.ph) : nullptr;
    if (e.copy && !e.spans) {
        SDL_DestroyTexture(e.copy);
        e.copy = nullptr;
    }
    for (int32_t y = 0; e.spans && y < e.ph; y++) {
        const uint32_t *row = e.pixels + (size_t)y * e.pitch;
        int32_t lo = 0, hi = e.pw;
        while (lo < e.pw && !(row[lo] >> 24)) lo++;
        while (hi > lo && !(row[hi - 1] >> 24)) hi--;
        e.spans[2 * y] = (int16_t)lo;
        e.spans[2 * y + 1] = (int16_t)hi;
    }
    copy_count++;
    copy_pixels += e.pw * e.ph;
    return e.copy ? &e : nullptr;
}

// x / 255 for x up to 255 * 255
inline uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// one pixel of blend_into_target
inline uint32_t blend_pixel(uint32_t s, uint32_t p, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma, bool add) {
    uint32_t sa = div255((s >> 24) * ma);
    uint32_t sr = div255(div255((s & 0xFFu) * mr) * sa);
    uint32_t sg = div255(div255((s >> 8 & 0xFFu) * mg) * sa);
    uint32_t sb = div255(div255((s >> 16 & 0xFFu) * mb) * sa);
    uint32_t dr = p >> 16 & 0xFFu, dg = p >> 8 & 0xFFu, db = p & 0xFFu, da = p >> 24;
    if (add) {
        dr = sr + dr < 255u ? sr + dr : 255u;
        dg = sg + dg < 255u ? sg + dg : 255u;
        db = sb + db < 255u ? sb + db : 255u;
    } else {
        uint32_t ia = 255u - sa;
        dr = sr + div255(ia * dr);
        dg = sg + div255(ia * dg);
        db = sb + div255(ia * db);
        da = sa + div255(ia * da);
    }
    return da << 24 | dr << 16 | dg << 8 | db;
}

#if defined(__SSE2__)
inline __m128i div255_16(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// blend_pixel for two pixels in 16-bit lanes: s (ABGR) already in the
// target's order B, G, R, A; mod in that order too
inline __m128i blend_two(__m128i s, __m128i d, __m128i mod, __m128i alpha_lanes, bool add) {
    __m128i m = div255_16(_mm_mullo_epi16(s, mod));
    __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    // colour premultiplied by the alpha; the alpha lane keeps the alpha
    __m128i c = div255_16(_mm_mullo_epi16(m, sa));
    c = _mm_or_si128(_mm_andnot_si128(alpha_lanes, c), _mm_and_si128(alpha_lanes, sa));
    if (add) return c;
    __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), sa);
    return _mm_add_epi16(c, div255_16(_mm_mullo_epi16(ia, d)));
}
#endif

#if defined(COPY_CACHE_AVX2)
// blend_two for four pixels, where the processor has AVX2
__attribute__((target("avx2"))) inline __m256i div255_avx2(__m256i x) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

__attribute__((target("avx2"))) inline __m256i blend_four(__m256i s, __m256i d, __m256i mod, __m256i alpha_lanes,
                                                           bool add) {
    __m256i m = div255_avx2(_mm256_mullo_epi16(s, mod));
    __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(m, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    __m256i c = div255_avx2(_mm256_mullo_epi16(m, sa));
    c = _mm256_or_si256(_mm256_andnot_si256(alpha_lanes, c), _mm256_and_si256(alpha_lanes, sa));
    if (add) return c;
    __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), sa);
    return _mm256_add_epi16(c, div255_avx2(_mm256_mullo_epi16(ia, d)));
}

// eight pixels at a time from x while they fit before end; returns where it stopped
__attribute__((target("avx2"))) int32_t blend_row_avx2(const uint32_t *src, uint32_t *dst, int32_t x, int32_t end,
                                                       int32_t w, uint32_t mr, uint32_t mg, uint32_t mb,
                                                       uint32_t ma, bool add, bool mirrored) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i mod = _mm256_set_epi16((short)ma, (short)mr, (short)mg, (short)mb, (short)ma, (short)mr,
                                         (short)mg, (short)mb, (short)ma, (short)mr, (short)mg, (short)mb,
                                         (short)ma, (short)mr, (short)mg, (short)mb);
    const __m256i alpha_lanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    const __m256i alpha_bytes = _mm256_set1_epi32((int)0xFF000000u);
    const __m256i reverse = _mm256_set_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (; x + 8 <= end; x += 8) {
        __m256i sp;
        if (mirrored)
            sp = _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i *)(src + w - 8 - x)), reverse);
        else
            sp = _mm256_loadu_si256((const __m256i *)(src + x));
        __m256i dp = _mm256_loadu_si256((const __m256i *)(dst + x));
        // in each half: pixels 0 and 1 low, 2 and 3 high, as the pack puts them back
        __m256i s0 = _mm256_unpacklo_epi8(sp, zero), s1 = _mm256_unpackhi_epi8(sp, zero);
        s0 = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s0, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
        s1 = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s1, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
        __m256i d0 = _mm256_unpacklo_epi8(dp, zero), d1 = _mm256_unpackhi_epi8(dp, zero);
        __m256i out = _mm256_packus_epi16(blend_four(s0, d0, mod, alpha_lanes, add),
                                          blend_four(s1, d1, mod, alpha_lanes, add));
        if (add) {
            out = _mm256_adds_epu8(_mm256_andnot_si256(alpha_bytes, out), dp);
            out = _mm256_or_si256(_mm256_andnot_si256(alpha_bytes, out), _mm256_and_si256(alpha_bytes, dp));
        }
        _mm256_storeu_si256((__m256i *)(dst + x), out);
    }
    return x;
}

const bool has_avx2 = __builtin_cpu_supports("avx2");
#endif

// The copy blended into the target as SDL's generic blitter from ABGR8888
// to ARGB8888 does it with colour and alpha modulation and alpha or
// additive blending, step for step (a modulation by 255 and its
// premultiplication by an opaque alpha change nothing, so they are done
// always); mirrored reads each row backwards, as the flipped copy SDL
// makes holds it.
void blend_into_target(const CopyEntry &e, const SDL_Rect &d, const SDL_Rect &vis, uint32_t mr, uint32_t mg,
                       uint32_t mb, uint32_t ma, bool add, bool mirrored) {
    SDL_Surface *t = copy_target;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i mod = _mm_set_epi16((short)ma, (short)mr, (short)mg, (short)mb, (short)ma, (short)mr, (short)mg,
                                      (short)mb);
    const __m128i alpha_lanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i alpha_bytes = _mm_set1_epi32((int)0xFF000000u);
#endif
    const int32_t first = vis.x - d.x, last = first + vis.w;
    for (int32_t y = vis.y - d.y; y < vis.y - d.y + vis.h; y++) {
        const uint32_t *src = e.pixels + (size_t)y * e.pitch;
        uint32_t *dst = (uint32_t *)((uint8_t *)t->pixels + (size_t)(d.y + y) * t->pitch) + d.x;
        int32_t x = mirrored ? d.w - e.spans[2 * y + 1] : e.spans[2 * y];
        int32_t end = mirrored ? d.w - e.spans[2 * y] : e.spans[2 * y + 1];
        if (x < first) x = first;
        if (end > last) end = last;
#if defined(COPY_CACHE_AVX2)
        if (has_avx2) x = blend_row_avx2(src, dst, x, end, d.w, mr, mg, mb, ma, add, mirrored);
#endif
#if defined(__SSE2__)
        for (; x + 4 <= end; x += 4) {
            __m128i sp;
            if (mirrored) {
                sp = _mm_loadu_si128((const __m128i *)(src + d.w - 4 - x));
                sp = _mm_shuffle_epi32(sp, _MM_SHUFFLE(0, 1, 2, 3));
            } else {
                sp = _mm_loadu_si128((const __m128i *)(src + x));
            }
            __m128i dp = _mm_loadu_si128((const __m128i *)(dst + x));
            // R, G, B, A to the target's B, G, R, A
            __m128i s0 = _mm_unpacklo_epi8(sp, zero), s1 = _mm_unpackhi_epi8(sp, zero);
            s0 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s0, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
            s1 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s1, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
            __m128i d0 = _mm_unpacklo_epi8(dp, zero), d1 = _mm_unpackhi_epi8(dp, zero);
            __m128i out = _mm_packus_epi16(blend_two(s0, d0, mod, alpha_lanes, add),
                                           blend_two(s1, d1, mod, alpha_lanes, add));
            if (add) {
                // saturating: min(255, s + d); the target keeps its alpha
                out = _mm_adds_epu8(_mm_andnot_si128(alpha_bytes, out), dp);
                out = _mm_or_si128(_mm_andnot_si128(alpha_bytes, out), _mm_and_si128(alpha_bytes, dp));
            }
            _mm_storeu_si128((__m128i *)(dst + x), out);
        }
#endif
        for (; x < end; x++) dst[x] = blend_pixel(src[mirrored ? d.w - 1 - x : x], dst[x], mr, mg, mb, ma, add);
    }
}

// The copy blended into the target as SDL's own 1:1 alpha blend from
// ABGR8888 to ARGB8888 without modulation does it: red and blue side by
// side in one word, shifts by 8 in place of a division by 255, opaque
// pixels copied.
void blend_plain_into_target(const CopyEntry &e, const SDL_Rect &d, const SDL_Rect &vis) {
    SDL_Surface *t = copy_target;
    const int32_t first = vis.x - d.x, last = first + vis.w;
    for (int32_t y = vis.y - d.y; y < vis.y - d.y + vis.h; y++) {
        const uint32_t *src = e.pixels + (size_t)y * e.pitch;
        uint32_t *dst = (uint32_t *)((uint8_t *)t->pixels + (size_t)(d.y + y) * t->pitch) + d.x;
        int32_t x = e.spans[2 * y] > first ? e.spans[2 * y] : first;
        const int32_t end = e.spans[2 * y + 1] < last ? e.spans[2 * y + 1] : last;
        for (; x < end; x++) {
            uint32_t s = src[x];
            uint32_t alpha = s >> 24;
            if (!alpha) continue;
            uint32_t s1 = s & 0xFF00FFu;
            s1 = s1 >> 16 | s1 << 16;
            s &= 0xFF00u;
            if (alpha == 0xFFu) {
                dst[x] = 0xFF000000u | s | s1;
                continue;
            }
            uint32_t p = dst[x];
            uint32_t dalpha = p >> 24;
            uint32_t d1 = p & 0xFF00FFu;
            d1 = (d1 + ((s1 - d1) * alpha >> 8)) & 0xFF00FFu;
            p &= 0xFF00u;
            p = (p + ((s - p) * alpha >> 8)) & 0xFF00u;
            dalpha = alpha + (dalpha * (alpha ^ 0xFFu) >> 8);
            dst[x] = d1 | p | dalpha << 24;
        }
    }
}

// draws e at d (inside the clip) as SDL would draw t there; false when SDL
// must draw it
bool draw_copy(const CopyEntry &e, Uint8 r, Uint8 g, Uint8 b, Uint8 a, SDL_BlendMode blend, const SDL_Rect &d,
               const SDL_Rect &vis, bool mirrored) {
    const bool modulated = (r & g & b & a) != 0xFF;
    // without modulation SDL takes another blitter, with its own rounding (below)
    if (copy_target && (blend == SDL_BLENDMODE_ADD || (blend == SDL_BLENDMODE_BLEND && modulated))) {
        SDL_RenderFlush(renderer);
        blend_into_target(e, d, vis, r, g, b, a, blend == SDL_BLENDMODE_ADD, mirrored);
        return true;
    }
    if (mirrored) return false;
    if (copy_target && blend == SDL_BLENDMODE_BLEND) {
        SDL_RenderFlush(renderer);
        blend_plain_into_target(e, d, vis);
        return true;
    }
    SDL_SetTextureColorMod(e.copy, r, g, b);
    SDL_SetTextureAlphaMod(e.copy, a);
    SDL_SetTextureBlendMode(e.copy, blend);
    SDL_RenderCopy(renderer, e.copy, nullptr, &d);
    return true;
}

// the copy of the source's src stretched to dst, when one can be drawn: the
// rectangle it goes to in d
CopyEntry *usable_copy(const void *t, const SDL_Rect *src, const SDL_FRect *dst, SDL_Rect *d, SDL_Rect *vis,
                       CopyMaker make, bool unscaled_too, bool mirrored) {
    *d = SDL_Rect{(int)dst->x, (int)dst->y, (int)dst->w, (int)dst->h};
    *vis = SDL_Rect{0, 0, 0, 0};
    const bool unscaled = d->w == src->w && d->h == src->h;
    if ((unscaled && !unscaled_too) || d->w <= 0 || d->h <= 0 || !copy_fits(*d, mirrored || unscaled, vis))
        return nullptr;
    CopyKey key{};
    key.source = t;
    key.from = *src;
    key.w = d->w;
    key.h = d->h;
    return find_copy(key, make);
}

// A stretch inside the surface that crosses the clip: SDL narrows it to the
// clip; the copy is of that, keyed by the part of d that shows.
CopyEntry *cut_copy(SDL_Texture *t, const SDL_Rect *src, const SDL_FRect *dst, SDL_Rect *d) {
    *d = SDL_Rect{(int)dst->x, (int)dst->y, (int)dst->w, (int)dst->h};
    SDL_Rect view, clip, vis;
    SDL_RenderGetViewport(renderer, &view);
    if (d->w <= 0 || d->h <= 0 || (d->w == src->w && d->h == src->h) || !SDL_RenderIsClipEnabled(renderer)) return nullptr;
    SDL_RenderGetClipRect(renderer, &clip);
    view.x = view.y = 0;
    if (!SDL_IntersectRect(&clip, &view, &clip) || !SDL_IntersectRect(d, &clip, &vis)) return nullptr;
    CopyKey key{};
    key.source = t;
    key.from = *src;
    key.w = d->w;
    key.h = d->h;
    key.cut = SDL_Rect{vis.x - d->x, vis.y - d->y, vis.w, vis.h};
    return find_copy(key, make_cut_copy, true);
}

// a registered texture's copy, with the texture's modulation
bool draw_texture_copy(SDL_Texture *t, const SDL_Rect *src, const SDL_FRect *dst, bool mirrored) {
    if (!copy_cache_enabled || !t || renderer != copy_renderer || !is_source(t)) return false;
    SDL_Rect d, vis;
    CopyEntry *e = usable_copy(t, src, dst, &d, &vis, make_copy, false, mirrored);
    if (!e && !mirrored && vis.w == -1 && (e = cut_copy(t, src, dst, &d)) != nullptr) {
        d = SDL_Rect{d.x + e->at.x, d.y + e->at.y, e->pw, e->ph};
        vis = d;
    }
    if (!e) return false;
    Uint8 r, g, b, a;
    SDL_BlendMode blend;
    SDL_GetTextureColorMod(t, &r, &g, &b);
    SDL_GetTextureAlphaMod(t, &a);
    SDL_GetTextureBlendMode(t, &blend);
    return draw_copy(*e, r, g, b, a, blend, d, vis, mirrored);
}

// a registered texture's turned copy, with the texture's modulation, where SDL
// would turn it (and not draw it as an unturned copy)
bool draw_turned_copy(SDL_Texture *t, const SDL_Rect *src, const SDL_FRect *dst, float angle, SDL_RendererFlip flip) {
    const double turn = (double)angle;
    if (!copy_cache_enabled || !t || renderer != copy_renderer || !is_source(t) ||
        (flip == SDL_FLIP_NONE && (int)(turn / 360) == turn / 360) || (int)dst->w <= 0 || (int)dst->h <= 0)
        return false;
    float sx, sy;
    SDL_RenderGetScale(renderer, &sx, &sy);
    Uint8 r, g, b, a;
    SDL_BlendMode blend;
    SDL_GetTextureBlendMode(t, &blend);
    // other blend modes turn a modulated copy, or blend the turn in other ways
    if (sx != 1.0f || sy != 1.0f || (blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD)) return false;
    CopyKey key{};
    key.source = t;
    key.from = *src;
    key.w = (int)dst->w;
    key.h = (int)dst->h;
    key.fw = dst->w;
    key.fh = dst->h;
    key.angle = angle;
    key.flip = (int32_t)flip;
    CopyEntry *e = find_copy(key, make_turned_copy, true);
    if (!e) return false;
    SDL_GetTextureColorMod(t, &r, &g, &b);
    SDL_GetTextureAlphaMod(t, &a);
    SDL_SetTextureColorMod(e->copy, r, g, b);
    SDL_SetTextureAlphaMod(e->copy, a);
    SDL_SetTextureBlendMode(e->copy, blend);
    const SDL_Rect at = {(int)dst->x + e->at.x, (int)dst->y + e->at.y, e->pw, e->ph};
    SDL_RenderCopy(renderer, e->copy, nullptr, &at);
    return true;
}

}  // namespace

bool copy_cache_enabled = false;

void copy_cache_reset(SDL_Renderer *r, SDL_Surface *target) {
    drop_copies(nullptr);
    memset(copy_recent, 0, sizeof copy_recent);
    copy_source_count = 0;
    copy_renderer = r;
    copy_target = target && target->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(target) ? target
                                                                                                       : nullptr;
    SDL_RendererInfo info;
    copy_software = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    copy_cache_enabled = copy_software;
}

bool copy_cache_wanted(void) { return copy_software && renderer == copy_renderer; }

bool copy_cache_target_known(void) { return copy_cache_wanted() && copy_target; }

void copy_cache_register(SDL_Texture *t) {
    if (!t || !copy_cache_wanted() || is_source(t) || copy_source_count >= COPY_CACHE_SOURCES) return;
    copy_sources[copy_source_count++] = t;
}

void copy_cache_forget(SDL_Texture *t) {
    if (!t) return;
    for (int32_t i = 0; i < copy_source_count; i++)
        if (copy_sources[i] == t) {
            copy_sources[i] = copy_sources[--copy_source_count];
            drop_copies(t);
            return;
        }
}

void copy_scaled(SDL_Texture *t, const SDL_Rect *src, const SDL_FRect *dst) {
    if (!draw_texture_copy(t, src, dst, false)) SDL_RenderCopyF(renderer, t, src, dst);
}

void copy_turned(SDL_Texture *t, const SDL_Rect *src, const SDL_FRect *dst, float angle, SDL_RendererFlip flip) {
    if (!draw_turned_copy(t, src, dst, angle, flip)) SDL_RenderCopyExF(renderer, t, src, dst, (double)angle, nullptr, flip);
}

void copy_scaled_mirrored(SDL_Texture *t, const SDL_Rect *src, const SDL_FRect *dst) {
    if (!draw_texture_copy(t, src, dst, true)) SDL_RenderCopyExF(renderer, t, src, dst, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
}

bool copy_scaled_grey(const GreyImage *g, const SDL_Rect *src, const SDL_FRect *dst, uint32_t colour) {
    if (!copy_cache_enabled || !g->pixels || !copy_cache_target_known()) return false;
    grey_making = g;
    SDL_Rect d, vis;
    // unscaled too: SDL would blend the RGBA texture's pixels 1:1, which the copy holds
    CopyEntry *e = usable_copy(g->pixels, src, dst, &d, &vis, make_grey_copy, true, false);
    grey_making = nullptr;
    return e && draw_copy(*e, (Uint8)colour, (Uint8)(colour >> 8), (Uint8)(colour >> 16), (Uint8)(colour >> 24),
                          SDL_BLENDMODE_BLEND, d, vis, false);
}

void copy_cache_forget_grey(const GreyImage *g) {
    if (g->pixels) drop_copies(g->pixels);
}

int32_t copy_cache_entries(void) { return copy_count; }

int32_t copy_cache_turned_entries(void) {
    int32_t n = 0;
    for (const CopyEntry &e : copy_table) n += e.copy && e.key.angle != 0.0f;
    return n;
}

int32_t copy_cache_cut_entries(void) {
    int32_t n = 0;
    for (const CopyEntry &e : copy_table) n += e.copy && e.key.cut.w > 0;
    return n;
}

bool copy_cache_fill_opaque(const SDL_Rect &rect, uint32_t colour) {
    SDL_Rect vis;
    if (!copy_cache_enabled || !copy_cache_target_known() || rect.w <= 0 || rect.h <= 0 || !copy_fits(rect, true, &vis))
        return false;
    SDL_RenderFlush(renderer);
    // SDL's own fill streams past the cache, slower than plain stores for these few rows
    const uint32_t p = SDL_MapRGBA(copy_target->format, (Uint8)colour, (Uint8)(colour >> 8), (Uint8)(colour >> 16),
                                   (Uint8)(colour >> 24));
    for (int32_t y = vis.y; y < vis.y + vis.h; y++) {
        uint32_t *row = (uint32_t *)((uint8_t *)copy_target->pixels + (size_t)y * copy_target->pitch);
        for (int32_t x = vis.x; x < vis.x + vis.w; x++) row[x] = p;
    }
    return true;
}

bool copy_cache_fill(const SDL_Rect &rect, uint32_t colour) {
    SDL_Rect vis;
    if (!copy_cache_enabled || !copy_cache_target_known() || rect.w <= 0 || rect.h <= 0 || !copy_fits(rect, true, &vis))
        return false;
    SDL_RenderFlush(renderer);
    // SDL's alpha-blended fill: the colour premultiplied once, then
    // d * (255 - a) / 255 + colour in every channel, alpha with the plain alpha
    const uint32_t a = colour >> 24, ia = 255u - a;
    const uint32_t cr = (colour & 0xFFu) * a / 255u, cg = (colour >> 8 & 0xFFu) * a / 255u,
                   cb = (colour >> 16 & 0xFFu) * a / 255u;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i add = _mm_set_epi16((short)a, (short)cr, (short)cg, (short)cb, (short)a, (short)cr, (short)cg,
                                      (short)cb);
    const __m128i keep = _mm_set1_epi16((short)ia);
#endif
    for (int32_t y = vis.y; y < vis.y + vis.h; y++) {
        uint32_t *row = (uint32_t *)((uint8_t *)copy_target->pixels + (size_t)y * copy_target->pitch);
        int32_t x = vis.x;
        const int32_t end = vis.x + vis.w;
#if defined(__SSE2__)
        for (; x + 4 <= end; x += 4) {
            __m128i dp = _mm_loadu_si128((const __m128i *)(row + x));
            __m128i d0 = _mm_unpacklo_epi8(dp, zero), d1 = _mm_unpackhi_epi8(dp, zero);
            d0 = _mm_add_epi16(div255_16(_mm_mullo_epi16(d0, keep)), add);
            d1 = _mm_add_epi16(div255_16(_mm_mullo_epi16(d1, keep)), add);
            _mm_storeu_si128((__m128i *)(row + x), _mm_packus_epi16(d0, d1));
        }
#endif
        for (; x < end; x++) {
            uint32_t p = row[x];
            uint32_t dr = div255(ia * (p >> 16 & 0xFFu)) + cr, dg = div255(ia * (p >> 8 & 0xFFu)) + cg,
                     db = div255(ia * (p & 0xFFu)) + cb, da = div255(ia * (p >> 24)) + a;
            row[x] = da << 24 | dr << 16 | dg << 8 | db;
        }
    }
    return true;
}
