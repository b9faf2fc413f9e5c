// The window and the frame loop of interactive play: SDL, the renderer, the
// audio device and the controller set up, then frames until the player leaves.
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/app.h"
#include "app/main_loop.h"
#include "app/replay.h"
#include "app/screens.h"
#include "app/window_title.h"
#include "audio/audio.h"
#include "platform/platform.h"
#include "render/render.h"
#include "text/language.h"
#ifdef __EMSCRIPTEN__
#include "web/page.h"
#endif

float choose_window_scale(int fixed_scale, int desktop_height) {
    if (fixed_scale != 0) return (float)fixed_scale;
    if (desktop_height < 0) return 1.0f;
    if (desktop_height >= 1592) return 2.0f;
    if (desktop_height >= 1151) return 1.4f;
    return 1.0f;
}

static void draw_frame(void) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    switch (app_state) {
    case APP_TITLE: draw_title_screen(); break;
    case APP_PLAYING: draw_playing_frame(); break;
    case APP_NAME_ENTRY: draw_name_entry_screen(); break;
    }
    SDL_RenderPresent(renderer);
}

static double counter_frequency;
static uint64_t previous_counter;

// a frame's first half: events and the steps its time allows; returns the
// counter value it started from
static uint64_t advance_frame(void) {
    begin_frame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle_event(&event);
    uint8_t bits = loop_input.held_bits;
    if (game_controller) bits |= read_controller_bits(game_controller);
#ifdef __EMSCRIPTEN__
    bits |= page_held_bits();
#endif
    uint64_t now = SDL_GetPerformanceCounter();
    double elapsed = (double)(now - previous_counter) / counter_frequency;
    previous_counter = now;
    run_frame_steps(bits, elapsed);
    return now;
}

static void present_frame(void) {
    draw_frame();
    update_window_title(main_window, 0);
}

#ifdef __EMSCRIPTEN__
// The browser calls this once per displayed frame; the page lives on, so
// Escape on the title screen ends nothing. A language's text pictures arrive
// over the network: the game waits for them, and the wait is not played.
static void page_frame(void) {
    if (!page_language_ready(get_language())) {
        previous_counter = SDL_GetPerformanceCounter();
        return;
    }
    advance_frame();
    // L may just have chosen a language whose pictures are on their way:
    // drawn now, its text would stay missing
    if (!page_language_ready(get_language())) return;
    present_frame();
    page_frame_drawn(app_state);
}
#endif

static void main_loop(void) {
    counter_frequency = (double)SDL_GetPerformanceFrequency();
    previous_counter = SDL_GetPerformanceCounter();
#ifdef __EMSCRIPTEN__
    page_main_loop(page_frame);
#else
    SDL_RendererInfo info;
    const bool synchronised = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    do {
        uint64_t now = advance_frame();
        present_frame();
        if (!(SDL_GetWindowFlags(main_window) & SDL_WINDOW_SHOWN)) {
            SDL_Delay(10);
        } else if (!synchronised) {
            // nothing paces the fallback renderer: wait until the next step is due
            double spent = (double)(SDL_GetPerformanceCounter() - now) / counter_frequency;
            double wait = STEP_SECONDS - loop_input.accumulator - spent;
            if (wait >= 0.001) SDL_Delay((uint32_t)(wait * 1000.0));
        }
    } while (!loop_input.quit_requested);
#endif
}

// With SDL's software renderer SDL 2 shows the window's pixels through a
// texture of a hidden OpenGL renderer: under llvmpipe some 80 MB of driver
// for a copy X11's shared memory makes as well, from the same RGB888 surface.
// Other video drivers (Wayland) have only the texture, so they keep it; the
// environment's SDL_FRAMEBUFFER_ACCELERATION still decides.
static void software_framebuffer_native(void) {
    const char *video = SDL_GetCurrentVideoDriver();
    if (video && SDL_strcmp(video, "x11") == 0)
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

static int sdl_failure(void) {
    fprintf(stderr, "SDL: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
}

int run_interactive(void) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER) != 0) {
        fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }

    SDL_DisplayMode mode;
    int desktop_height = SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.h : -1;
    float scale = choose_window_scale(launch_options.fixed_scale, desktop_height);
    int width = (int)((float)LOGICAL_WIDTH * scale);
    int height = (int)(scale * (float)LOGICAL_HEIGHT);

    fullscreen = launch_options.fullscreen;
    uint32_t flags = SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // in the page the backing store follows the device's pixels, not the CSS ones
    if (PLATFORM_DEVICE_PIXELS) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    main_window = SDL_CreateWindow(language_title(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   flags);
    if (!main_window) return sdl_failure();
    const char *forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (forced && SDL_strcasecmp(forced, "software") == 0) software_framebuffer_native();
    SDL_Renderer *r = SDL_CreateRenderer(main_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // without an accelerated renderer the one left is the software one
    if (!r) software_framebuffer_native();
    if (!r) r = SDL_CreateRenderer(main_window, -1, 0);
    if (!r) return sdl_failure();
#ifdef __GLIBC__
    // Mesa's texture storage is the C library's: once a big block was freed,
    // glibc would serve the next ones from its heap, which each language's
    // new atlas fragments further (under llvmpipe 900 MB after a few rounds
    // of L); a fixed threshold keeps them mappings of their own. Not on the
    // software renderer: each scaled draw the copy cache does not keep (a
    // moving glow) is stretched by SDL into a fresh scratch surface, which
    // would then be mapped and faulted in on every frame.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0 && SDL_strcmp(info.name, "software") != 0)
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif

    build_window_title();
    update_window_title(main_window, 1);
    SDL_RenderSetLogicalSize(r, LOGICAL_WIDTH, LOGICAL_HEIGHT);
    create_textures(r);
    open_audio();
    play_music(MUSIC_TITLE);

    open_first_controller();

    if (replay.loaded) start_window_replay();
    main_loop();
    // a window closed in the middle of a game keeps it as far as it went
    recorder_end();

    if (game_controller) SDL_GameControllerClose(game_controller);
    SDL_Quit();
    return 0;
}
