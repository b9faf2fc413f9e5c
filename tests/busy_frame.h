// The busy frame the render tests and the render benchmark draw: the last
// level well into its fire, every particle slot alive (some at the edges of
// the play area, cut by its clip), people at their windows and on the roofs,
// engines, bombs, popups and the head-up display.
#pragma once

#include "game/game.h"

// variant 0..2: 1 faces the helicopter left, 2 is the level-won screen; the
// fires, particle sizes and phase steps shift a little with it
inline void busy_last_level(int variant) {
    start_game(49);
    StepInput idle{};
    game.phase = PHASE_FLYING;
    for (int i = 0; i < 300 && game.phase == PHASE_FLYING; i++) step_game(&idle);
    game.phase = variant == 2 ? PHASE_LEVEL_WON : PHASE_FLYING;
    game.phase_steps = 33 + variant;
    game.heli_x = 480.0f;
    game.heli_y = 300.0f;
    game.heli_landed = 0;
    game.heli_tilt = variant == 2 ? 0.0f : 6.0f;
    game.heli_facing = variant == 1 ? -1 : 1;
    game.heat = 70.0f;
    game.on_board = 3;
    for (int k = 0; k < 3; k++) game.passengers[k] = k;
    const LevelDef &def = *game.level_def;
    for (int h = 0; h < def.house_count; h++)
        for (int c = 0; c < def.houses[h].columns; c++)
            for (int f = 0; f < def.houses[h].floors; f++)
                game.fires[h][c][f] = (h + c + f + variant) % 3 == 0   ? FireCell{FIRE_BURNING, 0.1f * (float)(c + f)}
                                      : (h + c + f) % 3 == 1 ? FireCell{FIRE_OUT, 0.0f}
                                                             : FireCell{0, 0.0f};
    for (int k = 0; k < game.person_count; k++) {
        game.people[k].state = k < 3 ? PERSON_ON_BOARD : PERSON_WAITING;
        game.people[k].patience = 100.0f * (float)k;
    }
    for (int k = 0; k < 4; k++)
        game.brigade[k] = BrigadeRescue{1, 3 + k, 60.0f + 250.0f * k, 300.0f, 60.0f * k + 50.0f};
    for (int k = 0; k < MAX_BOMBS; k++) game.bombs[k] = WaterBomb{300.0f + 40.0f * k, 200.0f, 3.0f, 1};
    for (int n = 0; n < MAX_PARTICLES; n++)
        game.particles[n] = Particle{(float)(n * 37 % 990 - 15), (float)(n * 53 % 670 - 15), 0.0f, 0.0f,
                                     10.0f + (float)(n % 13) + 0.3f * (float)variant, 40.0f, 60.0f, n % 4};
    for (int k = 0; k < MAX_POPUPS; k++) game.popups[k] = ScorePopup{100.0f * k - 20.0f, 200.0f, 40 * k, 25};
}
