// Cost of the simulation: one step on a busy late level (the whole headless
// runs are in bench_headless.cpp).
#include <benchmark/benchmark.h>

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
