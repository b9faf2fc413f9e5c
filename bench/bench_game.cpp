// Cost of the simulation: one step on a busy late level, and a whole
// two-minute headless run of the binary as a multiple of real time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "game/game.h"

static void busy_level_50(void) {
    start_game(49);
    set_phase(PHASE_FLYING);
    // every window burning and the particle pool full
    const LevelDef *def = game.level_def;
    for (int h = 0; h < def->house_count; h++)
        for (int c = 0; c < def->houses[h].columns; c++)
            for (int f = 0; f < def->houses[h].floors; f++) game.fires[h][c][f] = FireCell{FIRE_BURNING, 1.0f};
    for (int i = 0; i < MAX_PARTICLES; i++)
        game.particles[i] = Particle{100.0f + i, 300.0f, 0.1f, -0.5f, 10.0f, 1e9f, 1e9f, i % 4};
    game.heli_landed = 0;
    game.heli_x = 480.0f;
    game.heli_y = 150.0f;
}

static void BM_StepBusyLevel50(benchmark::State &state) {
    busy_level_50();
    StepInput in{0, 1, 1, 0, 0};
    int n = 0;
    for (auto _ : state) {
        step_game(&in);
        // keep the level busy: no crash, no level end, the pool stays full
        if (++n % 256 == 0) {
            game.heat = 0.0f;
            game.heli_x = 480.0f;
            game.heli_y = 150.0f;
            set_phase(PHASE_FLYING);
        }
        benchmark::DoNotOptimize(game.score);
    }
}
BENCHMARK(BM_StepBusyLevel50);

static void BM_HeadlessRun7200(benchmark::State &state) {
    const std::string cmd = std::string("'") + PJOK_BINARY + "' --test 7200 --bot --ud /tmp >/dev/null 2>&1";
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (system(cmd.c_str()) != 0) state.SkipWithError("run failed");
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["x_real_time"] = 120.0 / s;
    }
}
BENCHMARK(BM_HeadlessRun7200)->Unit(benchmark::kMillisecond)->Iterations(3);
