// Placeholder until the embedded images land: only the renderer is kept.
#include "render/textures.h"

SDL_Renderer *renderer = nullptr;

void create_textures(SDL_Renderer *r) { renderer = r; }
