// --titelbillede: the title screen's help page and high-score page as two
// BMP pictures, drawn without a window.
#include <cstdio>

#include "app/app.h"
#include "app/file_write.h"
#include "app/main_loop.h"
#include "app/screens.h"
#include "game/game.h"
#include "render/big_blocks.h"
#include "render/render.h"

static bool save_title_picture(SDL_Surface *surface, int32_t ticks, const char *path) {
    ui_ticks = ticks;
    // the city background covers the whole picture, so no clearing first
    draw_title_screen();
    SDL_RenderFlush(renderer);
    return save_surface_bmp(surface, path);
}

// a device, a pipe or a folder is not replaced by a picture, and no
// FILE.2.bmp is made beside it
static bool picture_target_usable(const char *path) {
    char target[FILE_PATH_BYTES];
    int err = resolve_write_target(path, target, sizeof target);
    if (err) fprintf(stderr, "Pjokflyv: cannot write %s: %s\n", path, file_error_text(err));
    return err == 0;
}

int run_title_export(const char *path) {
    char second[600];
    int n = snprintf(second, sizeof second, "%s.2.bmp", path);
    // cut short it would name some other file
    const bool second_fits = n >= 0 && (size_t)n < sizeof second;
    if (!picture_target_usable(path) || (second_fits && !picture_target_usable(second))) return 1;
    // the target surface and the textures on huge pages, as the decoded images
    big_blocks_for_sdl();
    if (SDL_Init(0) != 0) {
        fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, LOGICAL_WIDTH, LOGICAL_HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer *soft = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!soft) {
        fprintf(stderr, "SDL: %s\n", SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        SDL_Quit();
        return 1;
    }
    create_textures_when_needed(soft, surface);

    // puts the fly-by helicopter in its place
    for (int i = 0; i < 240; i++) tick_title_clock();

    // help page, first city, prompt shown
    bool ok = save_title_picture(surface, 31, path);
    // high-score page, the second city fading in at alpha 131
    if (second_fits) {
        if (!save_title_picture(surface, 451, second)) ok = false;
    } else {
        fprintf(stderr, "Pjokflyv: output path too long, not written: %s.2.bmp\n", path);
        ok = false;
    }

    destroy_textures();
    SDL_DestroyRenderer(soft);
    SDL_FreeSurface(surface);
    SDL_Quit();
    return ok ? 0 : 1;
}
