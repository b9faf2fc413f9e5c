// textures.h -- renderer handle and the textures made from the embedded images.
//
// Every picture the game shows is compiled into the program (see
// assets/assets.h). create_textures() is called once, before the first
// frame, with the renderer all drawing goes through; it keeps that handle
// and makes the fixed textures below. City backgrounds are made on demand by
// city_background() through a three-slot cache. Every texture is static
// RGBA (bytes red, green, blue, alpha in memory), alpha blended, filtered
// linearly; glow_atlas is the sprite atlas again with additive blending.
// A texture whose image cannot be decoded stays null and is not drawn.
#pragma once

#include <SDL2/SDL.h>
#include <cstdint>

enum {
    CITY_COUNT = 50,
    CITY_W = 960,
    CITY_H = 640,
    CITY_CACHE_SLOTS = 3,
};

extern SDL_Renderer *renderer;

extern SDL_Texture *sprite_atlas;         // 2048 x 1408, alpha blended
extern SDL_Texture *glow_atlas;           // same pixels, additive; own modulation; on the
                                          // software renderer GLOW_RECT alone (64 x 64)
extern SDL_Texture *title_art_texture;    // 720 x 360, pilot, helicopter and title
extern SDL_Texture *art_texture;          // 433 x 300, without lettering
extern SDL_Texture *small_glyph_texture;  // 4096 x 448
extern SDL_Texture *large_glyph_texture;  // 4096 x 1128
extern SDL_Texture *white_texture;        // 2 x 2 opaque white

struct CityCacheSlot {
    int32_t city;  // 0..49, -1 while empty
    SDL_Texture *texture;
    int32_t last_use;
};

struct CityCache {
    CityCacheSlot slots[CITY_CACHE_SLOTS];
    int32_t use_counter;
};

extern CityCache city_cache;

// the images behind the fixed textures (the atlas makes both atlas textures)
enum FixedImage : int32_t {
    FIXED_SPRITES, FIXED_TITLE_ART, FIXED_ART, FIXED_SMALL_GLYPHS, FIXED_LARGE_GLYPHS, FIXED_IMAGE_COUNT,
};

// keeps the renderer every later draw uses and makes the fixed textures but
// the large glyphs, decoding their images side by side. target: for a
// software renderer, the surface it draws into, when known (render/copy_cache.h)
void create_textures(SDL_Renderer *r, SDL_Surface *target = nullptr);
// the same for a run that draws few pictures: only the white texture now,
// each fixed texture when a draw first needs it (need_texture), so a run
// decodes no image it does not show
void create_textures_when_needed(SDL_Renderer *r, SDL_Surface *target = nullptr);
// 1 for an image whose textures are still to be made, until a draw needs them
extern uint8_t fixed_image_pending[FIXED_IMAGE_COUNT];
void make_fixed_image(int32_t image);
// called by every draw before it reads a fixed texture
inline void need_texture(int32_t image) {
    if (fixed_image_pending[image]) make_fixed_image(image);
}
// and before it reads rows above `rows` of one that is decoded row by row
// (the glyph fonts on a known target), once need_texture has made it
struct RowDecode;
extern RowDecode *fixed_rows[FIXED_IMAGE_COUNT];
void make_fixed_rows(int32_t image, int rows);
inline void need_texture_rows(int32_t image, int rows) {
    if (fixed_rows[image]) make_fixed_rows(image, rows);
}
// The window holds an image only while a screen that shows it can come
// soon: decode_fixed_image_ahead starts decoding it on a worker thread (once;
// later calls make its textures when the decode is done), and a draw that
// needs it first waits for the worker. release_fixed_image frees its
// textures until it is needed again. Both do nothing in a run made with
// create_textures_when_needed.
void decode_fixed_image_ahead(int32_t image);
void release_fixed_image(int32_t image);
// true in the window (create_textures), which decodes ahead
bool fixed_images_ahead(void);
// releases every texture (the fixed ones, the city cache, the language's
// atlas and logo) and forgets the renderer; call it before destroying that
// renderer. create_textures may follow.
void destroy_textures(void);

// decodes a PNG or JPEG from memory into a static RGBA texture; null (and one
// log line with the decoder's reason) when it cannot be decoded. scaled: it
// is drawn scaled at a few fixed sizes, and on the software renderer its
// stretched copies are kept (render/copy_cache.h)
SDL_Texture *texture_from_image(const unsigned char *bytes, int32_t length, bool scaled = false);
// destroys a texture of texture_from_image, with its kept copies, and nulls it
void destroy_image_texture(SDL_Texture **t);
// An image decoded from the top down only as far as draws have needed: a
// PNG of grey and alpha (channels 2, as the language atlases are kept for
// the software renderer's copies, render/copy_cache.h) or of RGBA (4) is
// inflated block by block and unfiltered row by row when row_decode_rows
// asks for rows not yet there, so a picture that shows only text from the
// top of an atlas never decodes the rest. into: the w x h x channels bytes
// to fill, for an image of that size (*w, *h given); null: pixels of its
// own, freed with it. *pixels: valid in the rows decoded. Null when the
// image's header cannot be read or its size is not the one given.
RowDecode *row_decode_begin(const unsigned char *bytes, int32_t length, int channels, uint8_t *into, int *w,
                            int *h, uint8_t **pixels);
// true when the first `rows` rows (more than h: all) are decoded; false,
// logged once, when they cannot be, and from then on
bool row_decode_rows(RowDecode *d, int rows);
// the first `rows` rows are there already
bool row_decode_holds(const RowDecode *d, int rows);
void row_decode_end(RowDecode *d);
// the RGBA texture such an image decodes to, on the software renderer only
SDL_Texture *texture_from_grey(const uint8_t *pixels, int w, int h);

// the 960 x 640 background of a city; any integer, taken modulo 50, so the
// title screen's 50 is city 0 and -1 is city 49. Null when its picture cannot
// be decoded (logged once, when it is loaded into the cache).
SDL_Texture *city_background(int32_t level);
