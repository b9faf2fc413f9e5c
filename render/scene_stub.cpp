// Placeholder until the scene drawing lands: frames stay black, but the
// finale's parking of the helicopter already happens as in the real scene.
#include "game/game.h"
#include "render/render.h"

void park_finale_helicopter(void) {
    if (game.phase != PHASE_FINALE) return;
    game.heli_x = (float)game.level_def->pad_x;
    game.heli_y = 543.0f;
    game.heli_landed = 1;
    game.heli_tilt = 0.0f;
}

void draw_scene(void) { park_finale_helicopter(); }

void draw_playing_frame(void) { draw_scene(); }
