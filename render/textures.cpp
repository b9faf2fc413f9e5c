// Textures made from the embedded images, and the city background cache.
#include "render/textures.h"

#include "platform/platform.h"
#include "assets/assets.h"
#include "render/copy_cache.h"
#include "render/sprites.h"
#include "render/text_draw.h"

#include <stb/stb_image.h>

// render/image_decode.cpp: gives back the unused end of a decoded picture's block
void image_trim(void *pixels);
// decodes a w x h image straight into `into` (rows
// packed); false with stbi_failure_reason set when it cannot
bool decode_image_into(const unsigned char *bytes, int32_t length, int channels, unsigned char *into, int w,
                       int h);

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

// scaled: the texture's scaled copies may be kept (render/copy_cache.h),
// which on the software renderer makes it streaming
static SDL_Texture *texture_from_pixels(const unsigned char *pixels, int w, int h, int pitch, bool scaled,
                                        bool streaming = false) {
    scaled = scaled && copy_cache_wanted();
    SDL_Texture *t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888,
                                       scaled || streaming ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                       w, h);
    if (!t) return nullptr;
    if (pixels) SDL_UpdateTexture(t, nullptr, pixels, pitch);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (scaled) copy_cache_register(t);
    return t;
}

static void destroy_texture(SDL_Texture **t) {
    if (!*t) return;
    copy_cache_forget(*t);
    SDL_DestroyTexture(*t);
    *t = nullptr;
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
    image_trim(d->pixels);
    d->failure = d->pixels ? nullptr : stbi_failure_reason();
}

static int decode_thread(void *image) {
    decode_image((DecodedImage *)image);
    return 0;
}

// makes the texture and frees the pixels; main thread only
static SDL_Texture *texture_from_decoded(DecodedImage *d, bool scaled) {
    if (!d->pixels) {
        SDL_Log("Kunne ikke læse indlejret billede: %s", d->failure ? d->failure : "?");
        return nullptr;
    }
    SDL_Texture *t = texture_from_pixels(d->pixels, d->w, d->h, d->w * 4, scaled);
    stbi_image_free(d->pixels);
    d->pixels = nullptr;
    return t;
}

SDL_Texture *texture_from_image(const unsigned char *bytes, int32_t length, bool scaled) {
    DecodedImage d = {bytes, length, nullptr, 0, 0, nullptr};
    decode_image(&d);
    return texture_from_decoded(&d, scaled);
}

void destroy_image_texture(SDL_Texture **t) { destroy_texture(t); }

// On the software renderer a texture is a surface of its own: the image is
// decoded straight into it, with no pixels of the decoder's to copy and free.
// Elsewhere, or for an image whose header cannot be read, null with *tried
// false: decode it as usual. rows: only begun here, decoded row by row later.
static SDL_Texture *texture_decoded_into(const unsigned char *bytes, int32_t length, bool scaled, bool *tried,
                                         RowDecode **rows = nullptr) {
    *tried = false;
    int w, h, channels;
    if (!copy_cache_wanted() || !stbi_info_from_memory(bytes, length, &w, &h, &channels)) return nullptr;
    SDL_Texture *t = texture_from_pixels(nullptr, w, h, 0, scaled, true);
    void *pixels;
    int pitch;
    if (!t || SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0 || pitch != w * 4) {
        if (t) destroy_texture(&t);
        return nullptr;
    }
    *tried = true;
    uint8_t *row_pixels;
    const bool decoded = rows ? (*rows = row_decode_begin(bytes, length, 4, (uint8_t *)pixels, &w, &h,
                                                          &row_pixels)) != nullptr
                              : decode_image_into(bytes, length, 4, (unsigned char *)pixels, w, h);
    SDL_UnlockTexture(t);
    if (!decoded) {
        SDL_Log("Kunne ikke læse indlejret billede: %s", stbi_failure_reason());
        destroy_texture(&t);
    }
    return t;
}

SDL_Texture *texture_from_grey(const uint8_t *pixels, int w, int h) {
    const bool streaming = copy_cache_wanted();
    SDL_Texture *t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888,
                                       streaming ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    void *out;
    int pitch;
    if (!streaming || SDL_LockTexture(t, nullptr, &out, &pitch) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    for (int y = 0; y < h; y++) {
        const uint8_t *in = pixels + (size_t)y * w * 2;
        uint8_t *row = (uint8_t *)out + (size_t)y * pitch;
        for (int x = 0; x < w; x++) {
            row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = in[2 * x];
            row[4 * x + 3] = in[2 * x + 1];
        }
    }
    SDL_UnlockTexture(t);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    copy_cache_register(t);
    return t;
}


enum { FIXED_TEXTURES = 6, GLOW_TEXTURE = 1 };

static const EmbeddedImage FIXED_IMAGE_FILES[FIXED_IMAGE_COUNT] = {
    {SPRITE_ATLAS_PNG, SPRITE_ATLAS_PNG_LENGTH},   {TITLE_ART_PNG, TITLE_ART_PNG_LENGTH},
    {ART_PNG, ART_PNG_LENGTH},                     {SMALL_GLYPHS_PNG, SMALL_GLYPHS_PNG_LENGTH},
    {LARGE_GLYPHS_PNG, LARGE_GLYPHS_PNG_LENGTH},
};
// the textures in their fixed order, the image each comes from, and whether
// it is drawn scaled at a few fixed sizes
static SDL_Texture **const FIXED_TEXTURE_SLOTS[FIXED_TEXTURES] = {
    &sprite_atlas, &glow_atlas, &title_art_texture, &art_texture, &small_glyph_texture, &large_glyph_texture};
static const int FIXED_TEXTURE_SOURCE[FIXED_TEXTURES] = {FIXED_SPRITES, FIXED_SPRITES, FIXED_TITLE_ART,
                                                         FIXED_ART,     FIXED_SMALL_GLYPHS, FIXED_LARGE_GLYPHS};
static const bool FIXED_TEXTURE_SCALED[FIXED_TEXTURES] = {true, true, true, true, true, true};

uint8_t fixed_image_pending[FIXED_IMAGE_COUNT];
RowDecode *fixed_rows[FIXED_IMAGE_COUNT];

// On a known target the glyph fonts are decoded into their textures from the
// top down, as far as the glyphs drawn need: a picture of Latin letters and
// digits reads only the first row of cells.
static bool decoded_by_rows(int32_t image) {
    return (image == FIXED_SMALL_GLYPHS || image == FIXED_LARGE_GLYPHS) && copy_cache_target_known();
}

// The window's decodes ahead: one worker per image, its result taken by the
// main thread (make_fixed_image) once done, or waited for when a draw needs
// it first. On the software renderer the worker decodes row by row straight
// into the image's texture, locked (and out of its slot) until it is done.
// Lives from decode_fixed_image_ahead until the textures are made or released.
static bool window_decodes = false;
static SDL_Thread *ahead_worker[FIXED_IMAGE_COUNT];
static DecodedImage ahead_image[FIXED_IMAGE_COUNT];
static SDL_Texture *ahead_texture[FIXED_IMAGE_COUNT];
static uint8_t *ahead_into[FIXED_IMAGE_COUNT];
static bool ahead_rows_done[FIXED_IMAGE_COUNT];
static SDL_atomic_t ahead_done[FIXED_IMAGE_COUNT];

static int ahead_thread(void *image) {
    DecodedImage *d = (DecodedImage *)image;
    const int32_t i = (int32_t)(d - ahead_image);
    if (ahead_into[i]) {
        int w = d->w, h = d->h;
        uint8_t *pixels;
        RowDecode *rows = row_decode_begin(d->bytes, d->length, 4, ahead_into[i], &w, &h, &pixels);
        if (!rows) SDL_Log("Kunne ikke læse indlejret billede: %s", "no picture header");
        ahead_rows_done[i] = rows && row_decode_rows(rows, h);
        row_decode_end(rows);
    } else {
        decode_image(d);
    }
    SDL_AtomicSet(&ahead_done[i], 1);
    return 0;
}

// the worker's image, waited for; null pixels without one. *made: the
// texture it decoded into (null when the decode failed); without made that
// texture is destroyed
static DecodedImage take_ahead_image(int32_t image, SDL_Texture **made = nullptr) {
    DecodedImage d = {nullptr, 0, nullptr, 0, 0, nullptr};
    if (!ahead_worker[image]) return d;
    SDL_WaitThread(ahead_worker[image], nullptr);
    ahead_worker[image] = nullptr;
    d = ahead_image[image];
    if (ahead_texture[image]) {
        SDL_UnlockTexture(ahead_texture[image]);
        if (made && ahead_rows_done[image]) {
            *made = ahead_texture[image];
            ahead_texture[image] = nullptr;
        }
        destroy_texture(&ahead_texture[image]);
        ahead_into[image] = nullptr;
    }
    return d;
}

// On the software renderer the glow atlas holds the glow alone: only that
// rectangle is ever drawn from it, and SDL's stretch reads nothing outside
// its source rectangle, so the pixels drawn are the same for 11 MB less.
static bool glow_cut(void) { return copy_cache_wanted(); }

// the part of a w x h image texture t shows, and its size
static SDL_Rect fixed_texture_part(int t, int w, int h) {
    if (t == GLOW_TEXTURE && glow_cut()) return SDL_Rect{GLOW_RECT.x, GLOW_RECT.y, GLOW_RECT.w, GLOW_RECT.h};
    return SDL_Rect{0, 0, w, h};
}

// texture t of the fixed set, empty (pixels null) or filled
static SDL_Texture *fixed_texture(int t, const unsigned char *pixels, int w, int h) {
    SDL_Rect part = fixed_texture_part(t, w, h);
    const unsigned char *from = pixels ? pixels + ((size_t)part.y * w + part.x) * 4 : nullptr;
    SDL_Texture *tex = texture_from_pixels(from, part.w, part.h, w * 4, FIXED_TEXTURE_SCALED[t]);
    if (tex && t == GLOW_TEXTURE) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
    return tex;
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

static void start_textures(SDL_Renderer *r, SDL_Surface *target, uint8_t pending) {
    renderer = r;
    window_decodes = !pending;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    copy_cache_reset(r, target);
    for (uint8_t &p : fixed_image_pending) p = pending;
}

void create_textures(SDL_Renderer *r, SDL_Surface *target) {
    start_textures(r, target, 0);

    // The decodes run side by side on worker threads; the textures are made
    // here, in their fixed order, empty at first, so that their memory is
    // ready while the decoders work, and filled as each image arrives.
    // Start-up then costs about as much as the largest decode. The atlas is
    // decoded once and uploaded into both of its textures.
    DecodedImage images[FIXED_IMAGE_COUNT];
    // an image still on its way to the page is made when a draw first needs it after it came
    bool later[FIXED_IMAGE_COUNT];
    for (int i = 0; i < FIXED_IMAGE_COUNT; i++) {
        images[i] = DecodedImage{FIXED_IMAGE_FILES[i].bytes, FIXED_IMAGE_FILES[i].length, nullptr, 0, 0, nullptr};
        // the large glyphs only a few screens show, decoded ahead of them
        later[i] = !page_image_ready(i) || i == FIXED_LARGE_GLYPHS;
        fixed_image_pending[i] = later[i];
    }
    // a worker that cannot be started leaves its decode to this thread
    SDL_Thread *workers[FIXED_IMAGE_COUNT];
    for (int i = FIXED_IMAGE_COUNT - 1; i >= 0; i--)
        workers[i] = later[i] ? nullptr : SDL_CreateThread(decode_thread, "decode", &images[i]);

    const int *SOURCE = FIXED_TEXTURE_SOURCE;
    int header_w[FIXED_IMAGE_COUNT] = {}, header_h[FIXED_IMAGE_COUNT] = {};
    for (int t = 0; t < FIXED_TEXTURES; t++) {
        const DecodedImage &d = images[SOURCE[t]];
        if (later[SOURCE[t]]) continue;
        int channels;
        int &w = header_w[SOURCE[t]], &h = header_h[SOURCE[t]];
        *FIXED_TEXTURE_SLOTS[t] = w || stbi_info_from_memory(d.bytes, d.length, &w, &h, &channels)
                                      ? fixed_texture(t, nullptr, w, h)
                                      : nullptr;
    }

    for (int t = 0; t < FIXED_TEXTURES; t++) {
        DecodedImage &d = images[SOURCE[t]];
        if (later[SOURCE[t]]) continue;
        if (t == 0 || SOURCE[t] != SOURCE[t - 1]) {
            if (workers[SOURCE[t]])
                SDL_WaitThread(workers[SOURCE[t]], nullptr);
            else
                decode_image(&d);
        }
        SDL_Texture **tex = FIXED_TEXTURE_SLOTS[t];
        if (!d.pixels) {
            SDL_Log("Kunne ikke læse indlejret billede: %s", d.failure ? d.failure : "?");
            destroy_texture(tex);
        } else if (*tex && header_w[SOURCE[t]] == d.w && header_h[SOURCE[t]] == d.h) {
            SDL_Rect part = fixed_texture_part(t, d.w, d.h);
            SDL_UpdateTexture(*tex, nullptr, d.pixels + ((size_t)part.y * d.w + part.x) * 4, d.w * 4);
        } else {
            destroy_texture(tex);
            *tex = fixed_texture(t, d.pixels, d.w, d.h);
        }
        if (t == FIXED_TEXTURES - 1 || SOURCE[t + 1] != SOURCE[t]) {
            stbi_image_free(d.pixels);
            d.pixels = nullptr;
        }
    }
    white_texture_make();
}

void create_textures_when_needed(SDL_Renderer *r, SDL_Surface *target) {
    start_textures(r, target, 1);
    white_texture_make();
}

void make_fixed_image(int32_t image) {
    if ((uint32_t)image >= (uint32_t)FIXED_IMAGE_COUNT || !fixed_image_pending[image]) return;
    if (!page_image_ready(image)) return;
    fixed_image_pending[image] = 0;
    const EmbeddedImage &file = FIXED_IMAGE_FILES[image];
    // the pixels of a decode ahead are uploaded as they are
    const bool into = ahead_into[image] != nullptr;
    SDL_Texture *made = nullptr;
    DecodedImage d = take_ahead_image(image, &made);
    if (into) {
        for (int t = 0; t < FIXED_TEXTURES; t++)
            if (FIXED_TEXTURE_SOURCE[t] == image) *FIXED_TEXTURE_SLOTS[t] = made;
        return;
    }
    if (!d.bytes) {
        bool tried;
        int first = 0;
        while (FIXED_TEXTURE_SOURCE[first] != image) first++;
        SDL_Texture *decoded = texture_decoded_into(file.bytes, file.length, FIXED_TEXTURE_SCALED[first], &tried,
                                                    decoded_by_rows(image) ? &fixed_rows[image] : nullptr);
        if (tried) {
            // the atlas's glow texture is made from the sprite texture's pixels
            *FIXED_TEXTURE_SLOTS[first] = decoded;
            void *pixels;
            int pitch, w, h;
            for (int t = first + 1; decoded && t < FIXED_TEXTURES && FIXED_TEXTURE_SOURCE[t] == image; t++)
                if (SDL_QueryTexture(decoded, nullptr, nullptr, &w, &h) == 0 &&
                    SDL_LockTexture(decoded, nullptr, &pixels, &pitch) == 0) {
                    *FIXED_TEXTURE_SLOTS[t] = fixed_texture(t, (const unsigned char *)pixels, w, h);
                    SDL_UnlockTexture(decoded);
                }
            return;
        }
        d = DecodedImage{file.bytes, file.length, nullptr, 0, 0, nullptr};
        decode_image(&d);
    }
    if (!d.pixels) {
        SDL_Log("Kunne ikke læse indlejret billede: %s", d.failure ? d.failure : "?");
        return;
    }
    for (int t = 0; t < FIXED_TEXTURES; t++)
        if (FIXED_TEXTURE_SOURCE[t] == image) *FIXED_TEXTURE_SLOTS[t] = fixed_texture(t, d.pixels, d.w, d.h);
    stbi_image_free(d.pixels);
}

void make_fixed_rows(int32_t image, int rows) {
    SDL_Texture *t = nullptr;
    for (int k = 0; k < FIXED_TEXTURES && !t; k++)
        if (FIXED_TEXTURE_SOURCE[k] == image) t = *FIXED_TEXTURE_SLOTS[k];
    void *pixels;
    int pitch;
    if (!t || row_decode_holds(fixed_rows[image], rows) || SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return;
    row_decode_rows(fixed_rows[image], rows);
    SDL_UnlockTexture(t);
}

void decode_fixed_image_ahead(int32_t image) {
    if (!window_decodes || (uint32_t)image >= (uint32_t)FIXED_IMAGE_COUNT || !fixed_image_pending[image]) return;
    if (!page_image_ready(image)) return;
    if (ahead_worker[image]) {
        if (SDL_AtomicGet(&ahead_done[image])) make_fixed_image(image);
        return;
    }
    const EmbeddedImage &file = FIXED_IMAGE_FILES[image];
    DecodedImage &d = ahead_image[image];
    d = DecodedImage{file.bytes, file.length, nullptr, 0, 0, nullptr};
    int first = -1, count = 0, channels;
    for (int t = 0; t < FIXED_TEXTURES; t++)
        if (FIXED_TEXTURE_SOURCE[t] == image && count++ == 0) first = t;
    ahead_into[image] = nullptr;
    if (copy_cache_wanted() && count == 1 && stbi_info_from_memory(file.bytes, file.length, &d.w, &d.h, &channels)) {
        SDL_Texture *t = fixed_texture(first, nullptr, d.w, d.h);
        void *pixels;
        int pitch;
        if (t && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
            ahead_texture[image] = t;
            if (pitch == d.w * 4) ahead_into[image] = (uint8_t *)pixels;
        } else {
            destroy_texture(&t);
        }
    }
    if (ahead_texture[image] && !ahead_into[image]) {
        SDL_UnlockTexture(ahead_texture[image]);
        destroy_texture(&ahead_texture[image]);
    }
    SDL_AtomicSet(&ahead_done[image], 0);
    // without a worker the first draw that needs the image decodes it
    ahead_worker[image] = SDL_CreateThread(ahead_thread, "decode", &d);
    if (!ahead_worker[image] && ahead_texture[image]) {
        SDL_UnlockTexture(ahead_texture[image]);
        destroy_texture(&ahead_texture[image]);
        ahead_into[image] = nullptr;
    }
}

bool fixed_images_ahead(void) { return window_decodes; }

void release_fixed_image(int32_t image) {
    if (!window_decodes || (uint32_t)image >= (uint32_t)FIXED_IMAGE_COUNT) return;
    DecodedImage d = take_ahead_image(image);
    stbi_image_free(d.pixels);
    if (fixed_image_pending[image]) return;
    for (int t = 0; t < FIXED_TEXTURES; t++)
        if (FIXED_TEXTURE_SOURCE[t] == image) destroy_texture(FIXED_TEXTURE_SLOTS[t]);
    fixed_image_pending[image] = 1;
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
        bool tried;
        slot.texture = texture_decoded_into(CITY_IMAGE_BYTES[city], *CITY_IMAGE_LENGTHS[city], false, &tried);
        int w = 0, h = 0;
        if (slot.texture && (SDL_QueryTexture(slot.texture, nullptr, nullptr, &w, &h) != 0 || w != CITY_W ||
                             h != CITY_H)) {
            SDL_Log("Kunne ikke læse indlejret billede: not 960 x 640");
            SDL_DestroyTexture(slot.texture);
            slot.texture = nullptr;
        }
        if (!tried) {
            DecodedImage d = {CITY_IMAGE_BYTES[city], *CITY_IMAGE_LENGTHS[city], nullptr, 0, 0, nullptr};
            decode_image(&d);
            if (d.pixels && (d.w != CITY_W || d.h != CITY_H)) {
                stbi_image_free(d.pixels);
                d.pixels = nullptr;
                d.failure = "not 960 x 640";
            }
            slot.texture = texture_from_decoded(&d, false);
        }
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
    for (RowDecode *&rows : fixed_rows) {
        row_decode_end(rows);
        rows = nullptr;
    }
    for (SDL_Texture **t : all) destroy_texture(t);
    for (int i = 0; i < FIXED_IMAGE_COUNT; i++) stbi_image_free(take_ahead_image(i).pixels);
    window_decodes = false;
    forget_piece_grey();
    forget_language_ahead();
    piece_texture_language = -1;
    logo_texture_language = -1;
    for (uint8_t &p : fixed_image_pending) p = 0;
    for (CityCacheSlot &slot : city_cache.slots)
        if (slot.texture) SDL_DestroyTexture(slot.texture);
    city_cache = EMPTY_CITY_CACHE;
    copy_cache_reset(nullptr);
    renderer = nullptr;
}
