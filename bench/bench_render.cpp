// Cost of a full playing frame in the software renderer at 1000 x 736,
// against copying the city background alone. The busy frame is the last
// level well into its fire, with every particle slot alive, all people at
// their windows, brigade engines, bombs and popups. "x_background" on the
// full frame is its best time as a multiple of the best background copy.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdlib>

#include "app/screens.h"
#include "game/game.h"
#include "render/render.h"

namespace {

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

void busy_late_level() {
    start_game(49);
    StepInput idle{};
    game.phase = PHASE_FLYING;
    for (int i = 0; i < 600 && game.phase == PHASE_FLYING; i++) step_game(&idle);
    game.phase = PHASE_FLYING;
    game.phase_steps = 33;
    game.heli_x = 480.0f;
    game.heli_y = 300.0f;
    game.heli_landed = 0;
    game.heli_tilt = 6.0f;
    game.heat = 70.0f;
    game.on_board = 3;
    for (int k = 0; k < 3; k++) game.passengers[k] = k;
    const LevelDef &def = *game.level_def;
    for (int h = 0; h < def.house_count; h++)
        for (int c = 0; c < def.houses[h].columns; c++)
            for (int f = 0; f < def.houses[h].floors; f++)
                if ((h + c + f) % 3 == 0) game.fires[h][c][f] = FireCell{FIRE_BURNING, 0.8f};
                else if ((h + c + f) % 3 == 1) game.fires[h][c][f] = FireCell{FIRE_OUT, 0.0f};
    for (int k = 0; k < game.person_count; k++) {
        game.people[k].state = k < 3 ? PERSON_ON_BOARD : PERSON_WAITING;
        game.people[k].patience = 400.0f;
    }
    for (int k = 0; k < 4; k++)
        game.brigade[k] = BrigadeRescue{1, 3 + k, 250.0f + 150.0f * k, 300.0f, 60.0f * k + 50.0f};
    for (int k = 0; k < MAX_BOMBS; k++) game.bombs[k] = WaterBomb{300.0f + 40.0f * k, 200.0f, 3.0f, 1};
    for (int n = 0; n < MAX_PARTICLES; n++)
        game.particles[n] = Particle{(float)(n * 37 % 900 + 30), (float)(n * 53 % 560 + 40), 0.0f, 0.0f,
                                     10.0f + (float)(n % 13), 40.0f, 60.0f, n % 4};
    for (int k = 0; k < MAX_POPUPS; k++) game.popups[k] = ScorePopup{100.0f + 80.0f * k, 200.0f, 40, 25};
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
    busy_late_level();
    SDL_Rect play{PLAY_X, PLAY_Y, PLAY_W, PLAY_H};
    for (auto _ : state) {
        SDL_RenderCopy(soft, city_background(game.level), nullptr, &play);
        SDL_RenderFlush(soft);
    }
}
BENCHMARK(BM_city_background_copy)->Unit(benchmark::kMicrosecond);

void BM_full_playing_frame(benchmark::State &state) {
    set_up_renderer();
    busy_late_level();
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
    busy_late_level();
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
