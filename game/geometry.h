// geometry.h -- where things are in the world: houses, windows, roofs, flames,
// the ladder, and where the world stands on the screen.
//
// World coordinates are the 960 x 640 pixels of the city picture, x to the
// right, y down, the ground at GROUND_Y. The world is drawn with its origin at
// (PLAY_X, PLAY_Y) of the 1000 x 736 logical screen. A house of c columns and
// f floors stands from x to x + 56c + 28 and from its roof at roof_y up to the
// ground; floor 0 is the lowest. Every rule, drawing and bake that needs one of
// these places takes it from here, so they always agree; each function is the
// exact float arithmetic the simulation is defined by, so keep its operations
// and their order.
#pragma once

#include <cstdint>

#include "game/game.h"

enum {
    PLAY_X = 20,  // the world's origin on the screen
    PLAY_Y = 60,
    PLAY_W = 960,
    PLAY_H = 640,
    COLUMN_PITCH = 56,
    FLOOR_PITCH = 60,
    FLAME_HALF_WIDTH = 22,
    BOMB_HIT_HALF_WIDTH = 36,  // a bomb puts a flame out a little beside it too
};
inline constexpr float GROUND_Y = 580.0f;
inline constexpr float PAD_HELI_Y = 543.0f;    // a helicopter standing on the pad
inline constexpr float LADDER_GROUND_Y = 576.0f;  // a ladder reaching this low is on the ground

inline float world_to_screen_x(float x) { return x + (float)PLAY_X; }
inline float world_to_screen_y(float y) { return y + (float)PLAY_Y; }

// the centre of a window
inline float window_x(const HouseDef &h, int32_t column) { return (float)(h.x + COLUMN_PITCH * column + 42); }
inline float window_y(int32_t floor) { return (float)(538 - FLOOR_PITCH * floor); }
// the floor line under a window's storey
inline float floor_base_y(int32_t floor) { return (float)(568 - FLOOR_PITCH * floor); }
inline float roof_y(const HouseDef &h) { return (float)(560 - FLOOR_PITCH * h.floors); }
inline int32_t house_width(const HouseDef &h) { return COLUMN_PITCH * h.columns + 28; }
// spot of a person: their window, or 26 px above the roof
inline float person_spot_y(const HouseDef &h, int32_t floor) {
    return floor >= 0 ? window_y(floor) : roof_y(h) - 26.0f;
}

// A burning window's flame: FLAME_HALF_WIDTH either side of the window's
// centre, from its top (rising as the fire grows) down to its foot.
inline float flame_top(int32_t floor, float intensity) { return floor_base_y(floor) - 69.0f - 46.0f * intensity; }
inline float flame_foot(int32_t floor) { return floor_base_y(floor) - 9.0f; }

// true when the flame of window (h, column, floor) overlaps the box strictly on all four sides
inline bool flame_overlaps_box(const HouseDef &h, int32_t column, int32_t floor, float intensity, float x0,
                               float x1, float y0, float y1) {
    float wx = window_x(h, column);
    return wx - (float)FLAME_HALF_WIDTH < x1 && wx + (float)FLAME_HALF_WIDTH > x0 && flame_top(floor, intensity) < y1 &&
           flame_foot(floor) > y0;
}

// The foot of the rescue ladder, under the helicopter on the side it faces.
inline float ladder_x(void) { return game.heli_x + (float)(6 * game.heli_facing); }
inline float ladder_y(void) { return game.heli_y + 75.0f; }

// Visits every window of the level: house by house, column by column, floor
// by floor. This is the order the fire stage draws its chances in, so a walk
// that draws, or stops at the first window it finds, must keep it. visit(house
// index, house, column, floor, cell) returns true to stop the walk; returns
// whether it stopped.
template <typename Visit>
inline bool for_each_window(Visit visit) {
    const LevelDef *def = game.level_def;
    for (int32_t h = 0; h < def->house_count; h++) {
        const HouseDef &hd = def->houses[h];
        for (int32_t c = 0; c < hd.columns; c++)
            for (int32_t f = 0; f < hd.floors; f++)
                if (visit(h, hd, c, f, game.fires[h][c][f])) return true;
    }
    return false;
}
