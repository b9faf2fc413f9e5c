// render.h -- drawing primitives, the scene of a running game and its head-up display.
#pragma once

#include "render/textures.h"

enum {
    LOGICAL_WIDTH = 1000,
    LOGICAL_HEIGHT = 736,
};

// one frame of a running game with its overlays; reads `paused`
void draw_playing_frame(void);
void draw_scene(void);
// the finale shows the helicopter parked on the pad, and leaves it there in the state
void park_finale_helicopter(void);
