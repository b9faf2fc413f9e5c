// render.h -- drawing primitives, the scene of a running game and its head-up display.
//
// Everything draws at once through `renderer` (render/textures.h) in logical
// coordinates, 1000 x 736. Sprite positions and sizes are floats and name the
// centre of a square; rectangles are ints. A Colour packs red in bits 0-7,
// green 8-15, blue 16-23 and alpha 24-31.
//
// Atlas state: sprite_atlas keeps its colour modulation at white between
// calls (draw_sprite_tinted puts it back), alpha modulation is set by every
// sprite call. glow_atlas is additive and gets both modulations on each use.
//
// The world (the 960 x 640 city picture) is drawn at (PLAY_X, PLAY_Y) under
// the 52 px top bar (game/geometry.h); draw_scene clips everything of the game to that area.
// Drawing only reads `game`.
#pragma once

#include <cstdint>

#include "game/geometry.h"
#include "render/sprites.h"
#include "render/textures.h"

enum {
    LOGICAL_WIDTH = 1000,
    LOGICAL_HEIGHT = 736,
    TOP_BAR_H = 52,
};

typedef uint32_t Colour;

constexpr Colour colour_rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (r & 0xFFu) | (g & 0xFFu) << 8 | (b & 0xFFu) << 16 | (a & 0xFFu) << 24;
}
constexpr uint8_t colour_red(Colour c) { return (uint8_t)(c & 0xFFu); }
constexpr uint8_t colour_green(Colour c) { return (uint8_t)(c >> 8 & 0xFFu); }
constexpr uint8_t colour_blue(Colour c) { return (uint8_t)(c >> 16 & 0xFFu); }
constexpr uint8_t colour_alpha(Colour c) { return (uint8_t)(c >> 24); }

// primitives; angles in degrees, clockwise, about the square's centre
void draw_sprite(int32_t sprite, int mirror, int alpha, float x, float y, float size);
void draw_sprite_tinted(int32_t sprite, Colour tint, float x, float y, float size);
void draw_sprite_rotated(int32_t sprite, int alpha, float x, float y, float size, float angle);
void draw_sprite_rotated_mirrored(int32_t sprite, int alpha, float x, float y, float size,
                                  float angle);
void draw_glow(Colour colour, float x, float y, float size);
void fill_rect(int x, int y, int w, int h, Colour colour);
// full-width message panel: dark veil with a gold line at top and bottom
void draw_band(int y, int h);
// the title pictures scaled to a height, centred on cx; nothing when absent
void draw_title_art(int cx, int top, int height);
void draw_art(int cx, int top, int height);
// a band of the given width along the segment, two triangles on white_texture
void draw_line(Colour colour, float x1, float y1, float x2, float y2, float width);

// the scene of a running game, then the head-up display; does not present
void draw_scene(void);
// one waiting or boarding person; other states draw nothing
void draw_person(int index);
// top bar, heat warning and level messages; the last stage of draw_scene
void draw_hud(void);
// the title screen's helicopter, driven by title_ticks
void draw_title_flyby(void);

