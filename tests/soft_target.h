// The drawing tests' target: a software renderer drawing into an ARGB
// surface of its own, as the headless game draws. Made once for a test
// suite and kept to the end of the run.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "render/render.h"

inline SDL_Renderer *soft_renderer_on_new_surface(SDL_Surface **surface, int w = LOGICAL_WIDTH,
                                                  int h = LOGICAL_HEIGHT) {
    SDL_Init(0);
    *surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    return SDL_CreateSoftwareRenderer(*surface);
}

// a texture's colour and alpha modulation, "r g b a"
inline std::string modulation_of(SDL_Texture *t) {
    Uint8 r, g, b, a;
    SDL_GetTextureColorMod(t, &r, &g, &b);
    SDL_GetTextureAlphaMod(t, &a);
    return std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + " " + std::to_string(a);
}
