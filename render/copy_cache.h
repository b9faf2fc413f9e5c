// copy_cache.h -- scaled copies on the software renderer, stretched once.
//
// SDL's software renderer draws a scaled copy by stretching the source into
// a scratch surface and blending that 1:1, on every draw. copy_scaled keeps
// the stretched pixels of each (texture, source rectangle, size) it meets,
// so a later draw of that size is a 1:1 blend of the same pixels with the
// same modulation and blend mode: the picture is byte for byte the one SDL
// would draw. Only textures registered here are stretched (their pixels are
// read through SDL_LockTexture, so they are streaming), only on the
// software renderer at scale 1 with the viewport at the origin, and only
// where SDL would cut the stretched copy at the clip rectangle: a copy
// wholly inside it, one reaching out of the surface, a flipped one (SDL
// narrows a stretch that crosses the clip inside the surface in its own
// way). Everything else goes to SDL.
//
// The copies live until copy_cache_reset, or until their source is
// forgotten; when the table or the pixel budget is full it starts empty.
#pragma once

#include <SDL2/SDL.h>
#include <cstdint>

enum {
    COPY_CACHE_SLOTS = 2048,            // a power of two
    COPY_CACHE_MAX_ENTRIES = 1536,
    COPY_CACHE_PIXEL_BUDGET = 2 << 20,  // 8 MiB of copies
    COPY_CACHE_SOURCES = 8,
    COPY_CACHE_RECENT = 64,             // turns and cuts asked for once, remembered
};

// false: every copy goes straight to SDL (the tests compare both ways)
extern bool copy_cache_enabled;

// empties the cache and turns it on when r is SDL's software renderer;
// target: the ARGB8888 surface r draws into, when known. A copy with
// modulation, or drawn additively, is then blended into it here, with the
// arithmetic of SDL's generic blitter but without its per-draw setup.
void copy_cache_reset(SDL_Renderer *r, SDL_Surface *target = nullptr);
// true when textures made now for r should be streaming and registered
bool copy_cache_wanted(void);
// the renderer draws at scale 1 into a target surface given to copy_cache_reset
bool copy_cache_target_known(void);
// a texture whose scaled copies may be kept; at most COPY_CACHE_SOURCES
void copy_cache_register(SDL_Texture *t);
// drops t's copies and its registration; call it before destroying t
void copy_cache_forget(SDL_Texture *t);
// SDL_RenderCopyF(renderer, t, src, dst) with t's current modulation
void copy_scaled(SDL_Texture *t, const SDL_Rect *src, const SDL_FRect *dst);
// SDL_RenderCopyExF of the same, flipped left-right, at angle 0
void copy_scaled_mirrored(SDL_Texture *t, const SDL_Rect *src, const SDL_FRect *dst);
// SDL_RenderCopyExF(renderer, t, src, dst, angle, nullptr, flip) with t's
// current modulation: SDL's own turned pixels are kept (made when the same
// turn is asked for a second time, so one that changes every frame costs
// nothing), and blended 1:1 by SDL as it blends them
void copy_turned(SDL_Texture *t, const SDL_Rect *src, const SDL_FRect *dst, float angle, SDL_RendererFlip flip);
// an image of two bytes a pixel, grey and alpha, as the language atlases are
// stored: its copies are the pixels the same image decoded to RGBA gives
struct GreyImage {
    const uint8_t *pixels;  // null: none
    int32_t w, h;
};
// draws src of g to dst, alpha blended with colour's modulation (red in the
// low byte), when a copy can be drawn on the known target; false: not drawn
bool copy_scaled_grey(const GreyImage *g, const SDL_Rect *src, const SDL_FRect *dst, uint32_t colour);
// drops g's copies; call it before freeing its pixels
void copy_cache_forget_grey(const GreyImage *g);
// an alpha-blended fill of rect in colour (red in the low byte) straight
// into the known target, as SDL's fill blends; false: not done, SDL must
bool copy_cache_fill(const SDL_Rect &rect, uint32_t colour);
// an opaque fill (no blending) of rect straight into the known target; false: SDL must
bool copy_cache_fill_opaque(const SDL_Rect &rect, uint32_t colour);
// copies held now (for tests and the benchmark), and of those the turned and the narrowed ones
int32_t copy_cache_entries(void);
int32_t copy_cache_turned_entries(void);
int32_t copy_cache_cut_entries(void);
