// Textures made from the embedded images, and the city background cache.
#include "render/textures.h"

#include "app/platform.h"
#include "assets/assets.h"
#include "render/text_draw.h"

#include <stb/stb_image.h>

SDL_Renderer *renderer = nullptr;
SDL_Texture *sprite_atlas = nullptr;
SDL_Texture *glow_atlas = nullptr;
SDL_Texture *title_art_texture = nullptr;
SDL_Texture *art_texture = nullptr;
SDL_Texture *small_glyph_texture = nullptr;
SDL_Texture *large_glyph_texture = nullptr;
SDL_Texture *white_texture = nullptr;
static const CityCache EMPTY_CITY_CACHE = {{{-1, nullptr, 0}, {-1, nullptr, 0}, {-1, nullptr, 0}}, 0};
CityCache city_cache = EMPTY_CITY_CACHE;

static SDL_Texture *texture_from_pixels(const unsigned char *pixels, int w, int h) {
    SDL_Texture *t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    if (pixels) SDL_UpdateTexture(t, nullptr, pixels, w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// one decoded image; the decoder's failure reason is kept per thread, so a
// worker copies it out for the main thread to log
struct DecodedImage {
    const unsigned char *bytes;
    int32_t length;
    unsigned char *pixels;
    int w, h;
    const char *failure;
};

static void decode_image(DecodedImage *d) {
    int channels;
    d->pixels = stbi_load_from_memory(d->bytes, d->length, &d->w, &d->h, &channels, 4);
    d->failure = d->pixels ? nullptr : stbi_failure_reason();
}

static int decode_thread(void *image) {
    decode_image((DecodedImage *)image);
    return 0;
}

// makes the texture and frees the pixels; main thread only
static SDL_Texture *texture_from_decoded(DecodedImage *d) {
    if (!d->pixels) {
        SDL_Log("Kunne ikke læse indlejret billede: %s", d->failure ? d->failure : "?");
        return nullptr;
    }
    SDL_Texture *t = texture_from_pixels(d->pixels, d->w, d->h);
    stbi_image_free(d->pixels);
    d->pixels = nullptr;
    return t;
}

SDL_Texture *texture_from_image(const unsigned char *bytes, int32_t length) {
    DecodedImage d = {bytes, length, nullptr, 0, 0, nullptr};
    decode_image(&d);
    return texture_from_decoded(&d);
}

enum { FIXED_TEXTURES = 6 };

static const EmbeddedImage FIXED_IMAGE_FILES[FIXED_IMAGE_COUNT] = {
    {SPRITE_ATLAS_PNG, SPRITE_ATLAS_PNG_LENGTH},   {TITLE_ART_PNG, TITLE_ART_PNG_LENGTH},
    {ART_PNG, ART_PNG_LENGTH},                     {SMALL_GLYPHS_PNG, SMALL_GLYPHS_PNG_LENGTH},
    {LARGE_GLYPHS_PNG, LARGE_GLYPHS_PNG_LENGTH},
};
// the textures in their fixed order, and the image each comes from
static SDL_Texture **const FIXED_TEXTURE_SLOTS[FIXED_TEXTURES] = {
    &sprite_atlas, &glow_atlas, &title_art_texture, &art_texture, &small_glyph_texture, &large_glyph_texture};
static const int FIXED_TEXTURE_SOURCE[FIXED_TEXTURES] = {FIXED_SPRITES, FIXED_SPRITES, FIXED_TITLE_ART,
                                                         FIXED_ART,     FIXED_SMALL_GLYPHS, FIXED_LARGE_GLYPHS};

uint8_t fixed_image_pending[FIXED_IMAGE_COUNT];

// an empty texture of the size the image's header gives; none if unreadable
static SDL_Texture *texture_for_header(const unsigned char *bytes, int32_t length) {
    int w, h, channels;
    if (!stbi_info_from_memory(bytes, length, &w, &h, &channels)) return nullptr;
    return texture_from_pixels(nullptr, w, h);
}

static void white_texture_make(void) {
    static const unsigned char WHITE[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    white_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 2, 2);
    if (white_texture) {
        SDL_UpdateTexture(white_texture, nullptr, WHITE, 8);
        SDL_SetTextureBlendMode(white_texture, SDL_BLENDMODE_BLEND);
    }
}

void create_textures(SDL_Renderer *r) {
    renderer = r;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    for (uint8_t &p : fixed_image_pending) p = 0;

    // The decodes run side by side on worker threads; the textures are made
    // here, in their fixed order, empty at first, so that their memory is
    // ready while the decoders work, and filled as each image arrives.
    // Start-up then costs about as much as the largest decode. The atlas is
    // decoded once and uploaded into both of its textures.
    DecodedImage images[FIXED_IMAGE_COUNT];
    for (int i = 0; i < FIXED_IMAGE_COUNT; i++)
        images[i] = DecodedImage{FIXED_IMAGE_FILES[i].bytes, FIXED_IMAGE_FILES[i].length, nullptr, 0, 0, nullptr};
    // a worker that cannot be started leaves its decode to this thread
    SDL_Thread *workers[FIXED_IMAGE_COUNT];
    for (int i = FIXED_IMAGE_COUNT - 1; i >= 0; i--)
        workers[i] = SDL_CreateThread(decode_thread, "decode", &images[i]);

    const int *SOURCE = FIXED_TEXTURE_SOURCE;
    for (int t = 0; t < FIXED_TEXTURES; t++) {
        *FIXED_TEXTURE_SLOTS[t] = texture_for_header(images[SOURCE[t]].bytes, images[SOURCE[t]].length);
    }
    if (glow_atlas) SDL_SetTextureBlendMode(glow_atlas, SDL_BLENDMODE_ADD);

    for (int t = 0; t < FIXED_TEXTURES; t++) {
        DecodedImage &d = images[SOURCE[t]];
        if (t == 0 || SOURCE[t] != SOURCE[t - 1]) {
            if (workers[SOURCE[t]])
                SDL_WaitThread(workers[SOURCE[t]], nullptr);
            else
                decode_image(&d);
        }
        SDL_Texture *&tex = *FIXED_TEXTURE_SLOTS[t];
        int w = 0, h = 0;
        if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
        if (!d.pixels) {
            SDL_Log("Kunne ikke læse indlejret billede: %s", d.failure ? d.failure : "?");
            if (tex) SDL_DestroyTexture(tex);
            tex = nullptr;
        } else if (tex && w == d.w && h == d.h) {
            SDL_UpdateTexture(tex, nullptr, d.pixels, d.w * 4);
        } else {
            if (tex) SDL_DestroyTexture(tex);
            tex = texture_from_pixels(d.pixels, d.w, d.h);
            if (tex && t == 1) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
        }
        if (t == FIXED_TEXTURES - 1 || SOURCE[t + 1] != SOURCE[t]) {
            stbi_image_free(d.pixels);
            d.pixels = nullptr;
        }
    }
    white_texture_make();
}

void create_textures_when_needed(SDL_Renderer *r) {
    renderer = r;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    for (uint8_t &p : fixed_image_pending) p = 1;
    white_texture_make();
}

void make_fixed_image(int32_t image) {
    if ((uint32_t)image >= (uint32_t)FIXED_IMAGE_COUNT || !fixed_image_pending[image]) return;
    fixed_image_pending[image] = 0;
    DecodedImage d = {FIXED_IMAGE_FILES[image].bytes, FIXED_IMAGE_FILES[image].length, nullptr, 0, 0, nullptr};
    decode_image(&d);
    for (int t = 0; t < FIXED_TEXTURES; t++) {
        if (FIXED_TEXTURE_SOURCE[t] != image) continue;
        SDL_Texture *&tex = *FIXED_TEXTURE_SLOTS[t];
        if (d.pixels) tex = texture_from_pixels(d.pixels, d.w, d.h);
        if (tex && t == 1) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
    }
    if (!d.pixels) SDL_Log("Kunne ikke læse indlejret billede: %s", d.failure ? d.failure : "?");
    stbi_image_free(d.pixels);
}

SDL_Texture *city_background(int32_t level) {
    int32_t city = level % CITY_COUNT;
    if (city < 0) city += CITY_COUNT;
    // in the page a picture that has not arrived is not decoded, nor cached
    if (!page_city_ready(city)) return nullptr;
    CityCacheSlot *slots = city_cache.slots;
    int used = -1;
    for (int i = 0; i < CITY_CACHE_SLOTS && used < 0; i++)
        if (slots[i].city == city) used = i;
    if (used < 0) {
        used = 0;
        for (int i = 1; i < CITY_CACHE_SLOTS; i++)
            if (slots[i].last_use < slots[used].last_use) used = i;
        CityCacheSlot &slot = slots[used];
        if (slot.texture) SDL_DestroyTexture(slot.texture);
        DecodedImage d = {CITY_IMAGE_BYTES[city], *CITY_IMAGE_LENGTHS[city], nullptr, 0, 0, nullptr};
        decode_image(&d);
        if (d.pixels && (d.w != CITY_W || d.h != CITY_H)) {
            stbi_image_free(d.pixels);
            d.pixels = nullptr;
            d.failure = "not 960 x 640";
        }
        slot.texture = texture_from_decoded(&d);
        slot.city = city;
    }
    city_cache.use_counter++;
    slots[used].last_use = city_cache.use_counter;
    return slots[used].texture;
}

void destroy_textures(void) {
    SDL_Texture **all[] = {&sprite_atlas,        &glow_atlas,          &title_art_texture, &art_texture,
                           &small_glyph_texture, &large_glyph_texture, &white_texture,     &piece_texture,
                           &logo_texture};
    for (SDL_Texture **t : all) {
        if (*t) SDL_DestroyTexture(*t);
        *t = nullptr;
    }
    piece_texture_language = -1;
    logo_texture_language = -1;
    for (uint8_t &p : fixed_image_pending) p = 0;
    for (CityCacheSlot &slot : city_cache.slots)
        if (slot.texture) SDL_DestroyTexture(slot.texture);
    city_cache = EMPTY_CITY_CACHE;
    renderer = nullptr;
}
