// textures.h -- renderer handle and the textures made from the embedded images.
#pragma once

#include <SDL2/SDL.h>

extern SDL_Renderer *renderer;

// keeps the renderer every later draw uses and makes the fixed textures
void create_textures(SDL_Renderer *r);
