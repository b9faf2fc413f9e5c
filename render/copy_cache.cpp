// Scaled copies on the software renderer, stretched once (see copy_cache.h).
#include "render/copy_cache.h"

#include "render/textures.h"

#include <initializer_list>

namespace {

struct CopyEntry {
    SDL_Texture *source;  // null while the slot is free
    SDL_Rect from;
    int32_t w, h;
    SDL_Texture *copy;
};

CopyEntry copy_table[COPY_CACHE_SLOTS];
int32_t copy_count = 0;
int32_t copy_pixels = 0;
SDL_Texture *copy_sources[COPY_CACHE_SOURCES];
int32_t copy_source_count = 0;
SDL_Renderer *copy_renderer = nullptr;
bool copy_software = false;

uint32_t copy_hash(const SDL_Texture *t, const SDL_Rect &from, int32_t w, int32_t h) {
    uint64_t k = (uint64_t)(uintptr_t)t;
    for (int32_t v : {from.x, from.y, from.w, from.h, w, h}) k = (k ^ (uint32_t)v) * 0x100000001B3ull;
    return (uint32_t)(k ^ k >> 29) & (COPY_CACHE_SLOTS - 1);
}

void drop_copies(const SDL_Texture *source) {
    bool any = false;
    for (CopyEntry &e : copy_table) {
        if (!e.source || (source && e.source != source)) continue;
        if (e.copy) SDL_DestroyTexture(e.copy);
        e = CopyEntry{};
        any = true;
    }
    if (!any) return;
    // open addressing: what is left is put back in its place
    static CopyEntry kept[COPY_CACHE_SLOTS];
    int32_t n = 0;
    for (CopyEntry &e : copy_table)
        if (e.source) {
            kept[n++] = e;
            e = CopyEntry{};
        }
    copy_count = 0;
    copy_pixels = 0;
    for (int32_t i = 0; i < n; i++) {
        const CopyEntry &e = kept[i];
        uint32_t s = copy_hash(e.source, e.from, e.w, e.h);
        while (copy_table[s].source) s = (s + 1) & (COPY_CACHE_SLOTS - 1);
        copy_table[s] = e;
        copy_count++;
        copy_pixels += e.w * e.h;
    }
}

bool is_source(const SDL_Texture *t) {
    for (int32_t i = 0; i < copy_source_count; i++)
        if (copy_sources[i] == t) return true;
    return false;
}

// the copy lies in the clip rectangle (or the whole output) at scale 1
bool copy_fits(const SDL_Rect &d) {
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
        if (!SDL_IntersectRect(&c, &view, &clip)) return false;
    }
    return d.x >= clip.x && d.y >= clip.y && d.x + d.w <= clip.x + clip.w && d.y + d.h <= clip.y + clip.h;
}

// the source's pixels stretched to w x h as SDL's linear scaling does
SDL_Texture *make_copy(SDL_Texture *t, const SDL_Rect &from, int32_t w, int32_t h) {
    Uint32 format;
    int access, tw, th;
    SDL_ScaleMode mode;
    if (SDL_QueryTexture(t, &format, &access, &tw, &th) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
        format != SDL_PIXELFORMAT_ABGR8888 || SDL_GetTextureScaleMode(t, &mode) != 0 || mode != SDL_ScaleModeLinear)
        return nullptr;
    if (from.x < 0 || from.y < 0 || from.w <= 0 || from.h <= 0 || from.x + from.w > tw || from.y + from.h > th)
        return nullptr;
    SDL_Texture *copy = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!copy) return nullptr;
    void *src_pixels, *dst_pixels;
    int src_pitch, dst_pitch;
    bool made = false;
    if (SDL_LockTexture(t, nullptr, &src_pixels, &src_pitch) == 0) {
        if (SDL_LockTexture(copy, nullptr, &dst_pixels, &dst_pitch) == 0) {
            SDL_Surface *a = SDL_CreateRGBSurfaceWithFormatFrom(src_pixels, tw, th, 32, src_pitch,
                                                                SDL_PIXELFORMAT_ABGR8888);
            SDL_Surface *b = SDL_CreateRGBSurfaceWithFormatFrom(dst_pixels, w, h, 32, dst_pitch,
                                                                SDL_PIXELFORMAT_ABGR8888);
            made = a && b && SDL_SoftStretchLinear(a, &from, b, nullptr) == 0;
            SDL_FreeSurface(a);
            SDL_FreeSurface(b);
            SDL_UnlockTexture(copy);
        }
        SDL_UnlockTexture(t);
    }
    if (!made) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    return copy;
}

CopyEntry *find_copy(SDL_Texture *t, const SDL_Rect &from, int32_t w, int32_t h) {
    uint32_t s = copy_hash(t, from, w, h);
    for (;;) {
        CopyEntry &e = copy_table[s];
        if (!e.source) break;
        if (e.source == t && e.w == w && e.h == h && SDL_RectEquals(&e.from, &from)) return e.copy ? &e : nullptr;
        s = (s + 1) & (COPY_CACHE_SLOTS - 1);
    }
    if (w * h > COPY_CACHE_PIXEL_BUDGET) return nullptr;
    if (copy_count >= COPY_CACHE_MAX_ENTRIES || copy_pixels + w * h > COPY_CACHE_PIXEL_BUDGET) {
        drop_copies(nullptr);
        s = copy_hash(t, from, w, h);
    }
    // a copy that cannot be made is remembered as such, so it is not tried again
    CopyEntry &e = copy_table[s];
    e = CopyEntry{t, from, w, h, make_copy(t, from, w, h)};
    copy_count++;
    copy_pixels += w * h;
    return e.copy ? &e : nullptr;
}

}  // namespace

bool copy_cache_enabled = false;

void copy_cache_reset(SDL_Renderer *r) {
    drop_copies(nullptr);
    copy_source_count = 0;
    copy_renderer = r;
    SDL_RendererInfo info;
    copy_software = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    copy_cache_enabled = copy_software;
}

bool copy_cache_wanted(void) { return copy_software && renderer == copy_renderer; }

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
    if (copy_cache_enabled && t && renderer == copy_renderer && is_source(t)) {
        SDL_Rect d = {(int)dst->x, (int)dst->y, (int)dst->w, (int)dst->h};
        if ((d.w != src->w || d.h != src->h) && d.w > 0 && d.h > 0 && copy_fits(d)) {
            if (CopyEntry *e = find_copy(t, *src, d.w, d.h)) {
                Uint8 r, g, b, a;
                SDL_BlendMode blend;
                SDL_GetTextureColorMod(t, &r, &g, &b);
                SDL_GetTextureAlphaMod(t, &a);
                SDL_GetTextureBlendMode(t, &blend);
                SDL_SetTextureColorMod(e->copy, r, g, b);
                SDL_SetTextureAlphaMod(e->copy, a);
                SDL_SetTextureBlendMode(e->copy, blend);
                SDL_RenderCopy(renderer, e->copy, nullptr, &d);
                return;
            }
        }
    }
    SDL_RenderCopyF(renderer, t, src, dst);
}

int32_t copy_cache_entries(void) { return copy_count; }
