// sprites.h -- the 36 sprites of the sprite atlas.
//
// Every rectangle is square. The head of look k in frame f is
// SPRITE_HEAD_BASE + 3k + f; the full body of look k is SPRITE_BODY_BASE + k.
// Looks: 0 young man, blue shirt; 1 fair-haired young woman, pink; 2 boy,
// green T-shirt; 3 dark curly-haired young man, mustard shirt; 4 grey-bearded
// old man, purple shirt; 5 dark-haired girl, teal. Head frames 0 and 1 wave,
// frame 2 cheers. The bake paints the atlas from these same rectangles.
#pragma once

#include <cstdint>

enum SpriteId : int32_t {
    SPRITE_HELICOPTER_A = 0,  // nose to the right, rotor pose A
    SPRITE_HELICOPTER_B = 1,
    SPRITE_PILOT_A = 2,
    SPRITE_PILOT_B = 3,
    SPRITE_FLAME_A = 4,  // three frames, 4..6
    SPRITE_FLAME_B = 5,
    SPRITE_FLAME_C = 6,
    SPRITE_PARACHUTE = 7,
    SPRITE_FIRE_ENGINE = 8,  // cab to the right
    SPRITE_WATER_DROP = 9,
    SPRITE_HEAD_BASE = 10,  // 6 looks x 3 frames, 10..27
    SPRITE_BODY_BASE = 28,  // 6 looks, 28..33
    SPRITE_GLOW = 34,
    SPRITE_SPARKLE = 35,
    SPRITE_COUNT = 36,
};

enum {
    SPRITE_ATLAS_W = 2048,
    SPRITE_ATLAS_H = 1408,
    SPRITE_LOOKS = 6,
    SPRITE_HEAD_FRAMES = 3,
};

struct SpriteRect {
    int16_t x, y, w, h;
};

extern const SpriteRect SPRITE_RECTS[SPRITE_COUNT];

#define GLOW_RECT (SPRITE_RECTS[SPRITE_GLOW])
