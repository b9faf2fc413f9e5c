// Cost of a full playing frame in the software renderer at 1000 x 736,
// against copying the city background alone, on the busy frame the render
// tests draw (tests/busy_frame.h). "x_background" on the full frame is its
// best time as a multiple of the best background copy.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdlib>

#include "app/screens.h"
#include "game/game.h"
#include "render/render.h"
#include "tests/busy_frame.h"

namespace {

// Both benchmarks share this off-screen surface and the software renderer that draws into it. The
// renderer writes straight into the surface's pixels, so the surface has to live as long as the
// renderer does.
SDL_Surface *surface;
SDL_Renderer *soft;

void set_up_renderer() {
    if (soft) return;
    SDL_Init(0);
    surface = SDL_CreateRGBSurfaceWithFormat(0, LOGICAL_WIDTH, LOGICAL_HEIGHT, 32,
                                             SDL_PIXELFORMAT_ARGB8888);
    soft = SDL_CreateSoftwareRenderer(surface);
    create_textures(soft, surface);
}

// the best of many copies: other work on the machine only ever adds time
double seconds_per_background_copy() {
    SDL_Rect play{PLAY_X, PLAY_Y, PLAY_W, PLAY_H};
    SDL_Texture *city = city_background(game.level);
    double best = 1e9;
    for (int i = 0; i < 200; i++) {
        auto start = std::chrono::steady_clock::now();
        SDL_RenderCopy(soft, city, nullptr, &play);
        SDL_RenderFlush(soft);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (s < best) best = s;
    }
    return best;
}

void BM_city_background_copy(benchmark::State &state) {
    set_up_renderer();
    busy_last_level(0);
    SDL_Rect play{PLAY_X, PLAY_Y, PLAY_W, PLAY_H};
    for (auto _ : state) {
        SDL_RenderCopy(soft, city_background(game.level), nullptr, &play);
        SDL_RenderFlush(soft);
    }
}
BENCHMARK(BM_city_background_copy)->Unit(benchmark::kMicrosecond);

void BM_full_playing_frame(benchmark::State &state) {
    set_up_renderer();
    busy_last_level(0);
    double background = seconds_per_background_copy();
    double best = 1e9;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        draw_playing_frame();
        SDL_RenderFlush(soft);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (s < best) best = s;
    }
    state.counters["background_us"] = background * 1e6;
    state.counters["best_us"] = best * 1e6;
    state.counters["x_background"] = best / background;  // goal: at most 3
}
BENCHMARK(BM_full_playing_frame)->Unit(benchmark::kMicrosecond);

double process_cpu_seconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

// The same frame through SDL's OpenGL renderer in a hidden window, batching
// on, presented each time: the CPU time of the whole process per frame
// (with a software GL such as llvmpipe under Xvfb, its drawing threads
// too). Skipped without a display.
void BM_gl_playing_frame(benchmark::State &state) {
    set_up_renderer();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Window *window = SDL_CreateWindow("bench", 0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT, SDL_WINDOW_HIDDEN);
    SDL_Renderer *gl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!gl) {
        state.SkipWithError("no OpenGL renderer");
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_RenderSetLogicalSize(gl, LOGICAL_WIDTH, LOGICAL_HEIGHT);
    create_textures(gl);
    busy_last_level(0);
    auto frame = [gl] {
        SDL_SetRenderDrawColor(gl, 0, 0, 0, 255);
        SDL_RenderClear(gl);
        draw_playing_frame();
        SDL_RenderPresent(gl);
    };
    // the first frames upload the textures
    for (int i = 0; i < 5; i++) frame();
    double cpu = 0.0, best = 1e9;
    for (auto _ : state) {
        double c0 = process_cpu_seconds();
        frame();
        double c = process_cpu_seconds() - c0;
        cpu += c;
        if (c < best) best = c;
    }
    state.counters["cpu_ms"] = cpu * 1000.0 / (double)state.iterations();
    state.counters["best_cpu_ms"] = best * 1000.0;
    destroy_textures();
    SDL_DestroyRenderer(gl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    create_textures(soft, surface);
}
BENCHMARK(BM_gl_playing_frame)->Unit(benchmark::kMicrosecond)->Iterations(60);

}  // namespace
