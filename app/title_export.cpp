// --titelbillede: the title screen's help page and high-score page as two
// BMP pictures, drawn without a window.
#include <cstdio>

#include "app/app.h"
#include "app/screens.h"
#include "game/game.h"
#include "render/render.h"

static void save_title_picture(SDL_Renderer *soft, SDL_Surface *surface, int32_t ticks, const char *path) {
    ui_ticks = ticks;
    // the city background covers the whole picture, so no clearing first
    draw_title_screen();
    SDL_RenderFlush(soft);
    SDL_SaveBMP_RW(surface, SDL_RWFromFile(path, "wb"), 1);
}

int run_title_export(const char *path) {
    SDL_Init(0);
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, LOGICAL_WIDTH, LOGICAL_HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer *soft = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!soft) {
        fprintf(stderr, "SDL: %s\n", SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        SDL_Quit();
        return 0;
    }
    create_textures(soft);

    // puts the fly-by helicopter in its place
    for (int i = 0; i < 240; i++) tick_title_clock();

    // help page, first city, prompt shown
    save_title_picture(soft, surface, 31, path);
    // high-score page, the second city fading in at alpha 131
    char second[600];
    int n = snprintf(second, sizeof second, "%s.2.bmp", path);
    // cut short it would name some other file
    if (n >= 0 && (size_t)n < sizeof second)
        save_title_picture(soft, surface, 451, second);
    else
        fprintf(stderr, "Pjokflyv: output path too long, not written: %s.2.bmp\n", path);

    SDL_DestroyRenderer(soft);
    SDL_FreeSurface(surface);
    SDL_Quit();
    return 0;
}
