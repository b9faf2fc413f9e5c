// Placeholder until the embedded images land: only the renderer is kept.
#include "render/textures.h"

// Stores the renderer and yields null for every image and city, so the text code can still build
// its textures' bookkeeping while localized pieces and the logo, which test for null, are skipped.
SDL_Renderer *renderer = nullptr;
SDL_Texture *sprite_atlas = nullptr;
SDL_Texture *glow_atlas = nullptr;
SDL_Texture *title_art_texture = nullptr;
SDL_Texture *art_texture = nullptr;
SDL_Texture *small_glyph_texture = nullptr;
SDL_Texture *large_glyph_texture = nullptr;
SDL_Texture *white_texture = nullptr;
CityCache city_cache = {{{-1, nullptr, 0}, {-1, nullptr, 0}, {-1, nullptr, 0}}, 0};

void create_textures(SDL_Renderer *r) { renderer = r; }
SDL_Texture *texture_from_image(const unsigned char *, int32_t) { return nullptr; }
SDL_Texture *city_background(int32_t) { return nullptr; }
