// The scene of a running game: city, fire, people, brigade, helicopter,
// effects and the finale, all clipped to the play area; then the HUD.
#include <cmath>
#include <cstdio>

#include "game/game.h"
#include "render/copy_cache.h"
#include "render/render.h"
#include "render/text_draw.h"
#include "text/strings.h"

// Paints one frame from the state of the game, back to front, so the order of calls in draw_scene
// decides what covers what. Waiting people go under the flames, while boarding people go over both
// the flames and the brigade. The renderer's clip is shared state: it is set to this rectangle
// after the city is drawn, narrowed briefly for people at windows, and lifted before the head-up
// display. Animation frames come from step counters divided by a period, so drawing keeps no clock
// of its own. The title flyby stands apart and depends only on title_ticks.
static const SDL_Rect PLAY_AREA = {PLAY_X, PLAY_Y, PLAY_W, PLAY_H};

// red, green, blue of the firework sparks; alpha comes from the particle's life
static const Colour SPARK_COLOURS[5] = {
    colour_rgba(255, 90, 90, 255),   colour_rgba(255, 220, 80, 255),
    colour_rgba(120, 230, 120, 255), colour_rgba(120, 180, 255, 255),
    colour_rgba(240, 140, 240, 255),
};

// window centre in screen coordinates
static float window_screen_x(const HouseDef &h, int column) { return world_to_screen_x(window_x(h, column)); }
static float window_screen_y(int floor) { return world_to_screen_y(window_y(floor)); }

// This replaces the current clip instead of narrowing it, so the caller must put PLAY_AREA back
// afterwards.
static void set_clip(int x, int y, int w, int h) {
    SDL_Rect r{x, y, w, h};
    SDL_RenderSetClipRect(renderer, &r);
}

// The index is not checked here; draw_scene keeps it below both person_count and MAX_PEOPLE.
void draw_person(int index) {
    const Person &p = game.people[index];
    const HouseDef &h = game.level_def->houses[p.house];
    float cx = window_screen_x(h, p.column);
    float cy = world_to_screen_y(person_spot_y(h, p.floor));

    if (p.state == PERSON_BOARDING) {
        // Climb is capped at 1 so the body stops at the ladder; 0.5 puts it halfway between window
        // and ladder.
        float t = p.climb < 1.0f ? p.climb : 1.0f;
        // from the window up to the top of the ladder
        float lx = world_to_screen_x(ladder_x());
        float ly = world_to_screen_y(game.heli_y + 11.0f) + 10.0f;
        float x = (lx - cx) * t + cx;
        float y = (ly - cy) * t + cy + 14.0f;
        draw_sprite(SPRITE_BODY_BASE + p.look, 0, 255, x, y, 92.0f);
        return;
    }
    if (p.state != PERSON_WAITING) return;

    // waving speeds up as patience runs out
    int period = p.patience >= 500.0f ? 14 : 6;
    // With period 6, steps 0-5 show frame 0 and steps 6-11 frame 1.
    int frame = (game.phase_steps / period) % 2;
    if (p.floor >= 0) {
        // seen through the opening, hands reaching over the frame, never over the wall
        int32_t sprite = SPRITE_HEAD_BASE + 3 * p.look + frame;
        set_clip((int)cx - 18, (int)cy - 21, 36, 42);
        draw_sprite(sprite, 0, 255, cx, cy - 9.0f, 64.0f);
        // This strip ends at cy - 21, exactly where the first clip begins, so the two draws of the
        // same head never blend twice on one pixel.
        set_clip((int)cx - 32, (int)cy - 45, 64, 24);
        draw_sprite(sprite, 0, 255, cx, cy - 9.0f, 64.0f);
        // Restored before the help call below, which would otherwise be cut to the strip above the
        // window.
        SDL_RenderSetClipRect(renderer, &PLAY_AREA);
    } else {
        // A negative floor has no opening to clip to, so the whole body is drawn, rocking 5
        // degrees each way.
        draw_sprite_rotated(SPRITE_BODY_BASE + p.look, 255, cx, cy - 18.0f, 92.0f,
                            frame == 0 ? -5.0f : 5.0f);
    }
    // The call blinks, ten steps off and ten on, once patience is under 35 percent of the level's
    // base: below 350 for a base of 1000.
    if (p.patience < 0.35f * (float)game.level_def->patience_base &&
        (game.phase_steps / 10) % 2 == 1) {
        draw_string(STR_HELP_CALL, (int)cx, (int)cy - 52, 0, ALIGN_CENTRE, colour_rgba(255, 236, 140, 255));
    }
}

static void draw_windows(void) {
    for_each_window([](int, const HouseDef &house, int c, int f, const FireCell &cell) {
        float cx = window_screen_x(house, c);
        float cy = window_screen_y(f);
        int ox = (int)cx - 18, oy = (int)cy - 21;
        if (cell.state == FIRE_OUT) {
            fill_rect(ox, oy, 36, 42, colour_rgba(30, 26, 26, 210));
        } else if (cell.state == FIRE_BURNING) {
            float i = cell.intensity;
            // Intensity 0.5 gives fill alpha 190, glow alpha 130 and glow size 120. colour_rgba
            // masks alpha, so an intensity of 1.16 would reach 256 and wrap to 0.
            fill_rect(ox, oy, 36, 42, colour_rgba(255, 140, 40, (uint32_t)(int)(i * 100.0f + 140.0f)));
            draw_glow(colour_rgba(255, 140, 50, (uint32_t)(int)(i * 80.0f + 90.0f)), cx, cy, i * 60.0f + 90.0f);
        }
        return false;
    });
}

// A pass of its own, after the waiting people, so that fire covers them.
static void draw_flames(void) {
    for_each_window([](int, const HouseDef &house, int c, int f, const FireCell &cell) {
        if (cell.state != FIRE_BURNING) return false;
        float size = cell.intensity * 60.0f + 52.0f;
        // neighbouring windows one frame apart; the flame stands on the sill
        int32_t sprite = SPRITE_FLAME_A + (game.phase_steps / 7 + c + f) % 3;
        // The centre rises as the flame grows so its foot stays put: intensity 0.5 gives size 82,
        // centred 20 above the window's middle, with its bottom 21 below.
        draw_sprite(sprite, (c + f) % 2, 235, window_screen_x(house, c), window_screen_y(f) + 21.0f - size * 0.5f,
                    size);
        return false;
    });
}

static void draw_brigade(void) {
    for (int r = 0; r < MAX_BRIGADE; r++) {
        const BrigadeRescue &b = game.brigade[r];
        if (!b.active) continue;
        float s = b.steps;
        // How far the ladder is out, from 0 to 1: the engine drives in until step 60, the ladder
        // extends until 140, holds until 200 and is back in at 260. Step 100 gives 0.5.
        float e;
        if (s < 60.0f) e = 0.0f;
        else if (s < 140.0f) e = (s - 60.0f) / 80.0f;
        else if (s < 200.0f) e = 1.0f;
        else e = 1.0f - (s - 200.0f) / 60.0f;
        float ex = b.x - 60.0f;
        // The engine starts 360 units left of its stop and gains 6 per step, arriving at step 60
        // just as the ladder starts to move.
        if (s < 60.0f) ex = ex - 6.0f * (60.0f - s);
        float fx = world_to_screen_x(ex + 40.0f);
        // The ladder's head slides from its foot on the engine to the rescue point as e goes from
        // 0 to 1.
        float hx = (world_to_screen_x(b.x) - fx) * e + fx;
        float hy = (world_to_screen_y(b.y + 10.0f) - 620.0f) * e + 620.0f;
        // Past step 260 e turns negative, which would point the ladder the wrong way; this test
        // drops it.
        if (e > 0.0f) {
            draw_line(colour_rgba(200, 200, 206, 255), fx, 620.0f, hx, hy, 7.0f);
            draw_line(colour_rgba(120, 120, 128, 255), fx, 620.0f, hx, hy, 3.0f);
        }
        draw_sprite(SPRITE_FIRE_ENGINE, 0, 255, world_to_screen_x(ex), 620.0f, 110.0f);
        // The rescued head shows only while the ladder is fully out.
        if (s > 140.0f && s < 200.0f) {
            const Person &p = game.people[b.person];
            draw_sprite(SPRITE_HEAD_BASE + 3 * p.look, 0, 255, hx, hy - 10.0f, 36.0f);
        }
    }
}

static void draw_windsock(void) {
    int pad_x = game.level_def->pad_x;
    // The pole stands 80 units from the pad on the side of the middle of the 960-wide world.
    float sx = world_to_screen_x((float)(pad_x >= 480 ? pad_x - 80 : pad_x + 80));
    draw_line(colour_rgba(200, 200, 200, 255), sx, 570.0f, sx, 640.0f, 3.0f);
    float w = fabsf(game.wind);
    float d = game.wind >= 0.0f ? 1.0f : -1.0f;
    // Calm air droops the tip by 18 and a wind of 0.5 by 7; from about 0.82 it would rise above
    // level, so it is held at 0.
    float droop = 18.0f - 22.0f * w;
    if (droop < 0.0f) droop = 0.0f;
    SDL_Color base{255, 110, 40, 255};
    SDL_Color tip{255, 230, 220, 255};
    SDL_Vertex v[3] = {
        {{sx, 564.0f}, base, {0.0f, 0.0f}},
        {{sx, 576.0f}, base, {0.0f, 0.0f}},
        {{sx + d * (w * 34.0f + 14.0f), 570.0f + droop}, tip, {0.0f, 0.0f}},
    };
    // Without indices the three vertices form one triangle, and without a texture their colours
    // alone shade it from base to tip.
    SDL_RenderGeometry(renderer, nullptr, v, 3, nullptr, 0);
}

static void draw_helicopter(void) {
    // draw_finale draws its own helicopter on the pad.
    if (game.phase == PHASE_FINALE) return;
    // With level_failed set, a lost life falls through to the ordinary helicopter below.
    if (game.phase == PHASE_LIFE_LOST && game.level_failed == 0) {
        float t = game.wreck_time;
        float facing = (float)game.heli_facing;
        // The wreck moves ahead steadily, falls with the square of time and spins: at t 40 it is
        // 32 units on, 80 down and turned 240 degrees. From 70 on only the parachute is left.
        if (t < 70.0f) {
            draw_sprite_rotated(SPRITE_HELICOPTER_A, 255, world_to_screen_x(game.heli_x + t * facing * 0.8f),
                                world_to_screen_y(game.heli_y + t * t * 0.05f), 120.0f, t * 6.0f * facing);
        }
        draw_sprite(SPRITE_PARACHUTE, 0, 255, world_to_screen_x(game.pilot_x), world_to_screen_y(game.pilot_y),
                    90.0f);
        return;
    }

    if (game.phase == PHASE_FLYING && !game.heli_landed && ladder_y() < LADDER_GROUND_Y) {
        const Colour rail = colour_rgba(230, 220, 190, 255);
        const Colour rung = colour_rgba(200, 160, 90, 255);
        float lx = world_to_screen_x(ladder_x());
        // on the screen: 11 below the helicopter down to the ladder's foot
        float top = game.heli_y + 71.0f;
        float bottom = game.heli_y + 135.0f;
        draw_line(rail, lx - 7.0f, top, lx - 7.0f, bottom, 2.5f);
        draw_line(rail, lx + 7.0f, top, lx + 7.0f, bottom, 2.5f);
        // Rungs sit 8, 18 and so on to 58 below the top; the next, at 68, is past the 64 length
        // and ends the loop.
        for (int k = 0;; k++) {
            float y = top + (float)(8 + 10 * k);
            if (!(y < bottom)) break;
            draw_line(rung, lx - 7.0f, y, lx + 7.0f, y, 2.0f);
        }
    }

    int32_t sprite = SPRITE_HELICOPTER_A + (game.phase_steps / 3) % 2;
    float x = world_to_screen_x(game.heli_x), y = world_to_screen_y(game.heli_y);
    // The sprite's nose points right, so any other facing uses the mirrored draw.
    if (game.heli_facing > 0) draw_sprite_rotated(sprite, 255, x, y, 120.0f, game.heli_tilt);
    else draw_sprite_rotated_mirrored(sprite, 255, x, y, 120.0f, game.heli_tilt);

    if (game.heat > 40.0f) draw_glow(colour_rgba(255, 80, 40, (uint32_t)(int)game.heat), x, y, 140.0f);

    // The MAX_SEATS bound keeps the loop inside the passenger list whatever on_board says.
    for (int k = 0; k < game.on_board && k < MAX_SEATS; k++) {
        const Person &p = game.people[game.passengers[k]];
        // Seats lie at -12, -3, 6 and so on from the centre; multiplying by the facing mirrors
        // them with the helicopter.
        draw_sprite(SPRITE_HEAD_BASE + 3 * p.look + 2, 0, 255,
                    world_to_screen_x(game.heli_x + (float)(game.heli_facing * (9 * k - 12))),
                    world_to_screen_y(game.heli_y - 4.0f), 22.0f);
    }
}

static void draw_effects(void) {
    for (int k = 0; k < MAX_BOMBS; k++) {
        const WaterBomb &b = game.bombs[k];
        if (b.active) draw_sprite(SPRITE_WATER_DROP, 0, 255, world_to_screen_x(b.x), world_to_screen_y(b.y), 26.0f);
    }
    for (int n = 0; n < MAX_PARTICLES; n++) {
        const Particle &p = game.particles[n];
        // Skips spent slots before life_max is used as a divisor.
        if (!(p.life > 0.0f)) continue;
        float q = p.life / p.life_max;
        float x = world_to_screen_x(p.x), y = world_to_screen_y(p.y);
        switch (p.kind) {
        case PARTICLE_SMOKE:
            // Smoke comes from the sprite atlas because the additive glow could only brighten what
            // is behind it.
            draw_sprite_tinted(SPRITE_GLOW, colour_rgba(60, 60, 66, (uint32_t)(int)(q * 150.0f)), x, y,
                               p.size * 2.2f);
            break;
        case PARTICLE_EMBER:
            draw_glow(colour_rgba(255, 200, 80, 230), x, y, 18.0f);
            break;
        case PARTICLE_SPRAY:
            draw_sprite_tinted(SPRITE_GLOW, colour_rgba(140, 200, 255, (uint32_t)(int)(q * 230.0f)), x,
                               y, p.size * 2.0f);
            break;
        default: {
            // the colour follows the slot, not the particle
            Colour c = SPARK_COLOURS[n % 5] & 0x00FFFFFFu;
            // The mask above cleared the alpha byte; without that, OR-ing the fade into 255 would
            // leave sparks at full strength.
            draw_glow(c | colour_rgba(0, 0, 0, (uint32_t)(int)(q * 255.0f)), x, y, 14.0f);
        } break;
        }
    }
    for (int k = 0; k < MAX_POPUPS; k++) {
        const ScorePopup &p = game.popups[k];
        if (!p.steps_left) continue;
        char text[16];
        snprintf(text, sizeof text, "+%d", p.points);
        // 21 steps or more are opaque; the last 20 fade by 12 a step, from 240 to 12.
        int a = p.steps_left < 21 ? p.steps_left * 12 : 255;
        draw_glyph_text_at(text, (int)world_to_screen_x(p.x), (int)world_to_screen_y(p.y), 0, ALIGN_CENTRE,
                           colour_rgba(255, 236, 140, (uint32_t)a));
    }
}

static void draw_finale(void) {
    int pad_x = game.level_def->pad_x;
    int fs = game.finale_steps;
    draw_sprite(SPRITE_HELICOPTER_A + (fs / 3) % 2, 0, 255, world_to_screen_x((float)pad_x),
                world_to_screen_y(PAD_HELI_Y), 120.0f);
    for (int k = 0; k < 12; k++) {
        // The offset k puts each dancer at a different point of the hop, which lifts them by 0 to
        // 14 units.
        float hop = fabsf(sinf((float)fs * 0.12f + (float)k));
        draw_sprite(SPRITE_BODY_BASE + k % 6, k % 2, 255, world_to_screen_x((float)(260 + 52 * k)),
                    world_to_screen_y(540.0f - 14.0f * hop), 84.0f);
    }
    float px = world_to_screen_x((float)(pad_x < 480 ? pad_x + 110 : pad_x - 110));
    draw_sprite(SPRITE_PILOT_A + (fs / 12) % 2, 0, 255, px, world_to_screen_y(532.0f), 96.0f);
}

// The city picture is opaque and covers the play area, so on a known target
// only the frame round it needs clearing; elsewhere a clear also covers the
// window's letterbox bars.
static void clear_round(SDL_Texture *city) {
    SDL_SetRenderDrawColor(renderer, 12, 14, 20, 255);
    // A missing city would leave the play area uncleared, and an active clip would cut the strips
    // off. SDL_RenderClear ignores the clip.
    if (!city || !copy_cache_target_known() || SDL_RenderIsClipEnabled(renderer)) {
        SDL_RenderClear(renderer);
        return;
    }
    // The strips do not overlap: top and bottom take the full width, the sides only the play
    // area's height.
    static const SDL_Rect FRAME[4] = {
        {0, 0, LOGICAL_WIDTH, PLAY_Y},
        {0, PLAY_Y + PLAY_H, LOGICAL_WIDTH, LOGICAL_HEIGHT - PLAY_Y - PLAY_H},
        {0, PLAY_Y, PLAY_X, PLAY_H},
        {PLAY_X + PLAY_W, PLAY_Y, LOGICAL_WIDTH - PLAY_X - PLAY_W, PLAY_H},
    };
    SDL_BlendMode mode;
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    for (const SDL_Rect &r : FRAME)
        if (!copy_cache_fill_opaque(r, colour_rgba(12, 14, 20, 255))) SDL_RenderFillRect(renderer, &r);
    // The caller's blend mode is put back, since the strips were written without blending.
    SDL_SetRenderDrawBlendMode(renderer, mode);
}

void draw_scene(void) {
    // the head-up display always draws text (on a known target its atlas is
    // decoded from the top down as far as the pieces drawn need)
    make_piece_texture();
    // Fetched before the clear, which depends on whether there is a picture.
    SDL_Texture *city = city_background(game.level);
    clear_round(city);
    SDL_RenderCopy(renderer, city, nullptr, &PLAY_AREA);
    // Set only after clear_round, which falls back to a full clear whenever a clip is active.
    SDL_RenderSetClipRect(renderer, &PLAY_AREA);

    draw_windows();
    for (int k = 0; k < game.person_count && k < MAX_PEOPLE; k++)
        if (game.people[k].state == PERSON_WAITING) draw_person(k);
    draw_flames();
    draw_brigade();
    // A second pass, so that climbers appear in front of flames and fire engines.
    for (int k = 0; k < game.person_count && k < MAX_PEOPLE; k++)
        if (game.people[k].state == PERSON_BOARDING) draw_person(k);
    draw_windsock();
    draw_helicopter();
    draw_effects();
    if (game.phase == PHASE_FINALE) draw_finale();

    // The head-up display reaches outside the play area, so clipping must be off first.
    SDL_RenderSetClipRect(renderer, nullptr);
    draw_hud();
}

void draw_title_flyby(void) {
    int t = title_ticks;
    // The helicopter moves 2 units per tick from -150 and wraps before 1150 after 650 ticks; both
    // ends lie far enough outside the 1000-wide screen to hide the jump.
    float x = fmodf((float)(2 * t), 1300.0f) - 150.0f;
    float y = 10.0f * sinf(0.05f * (float)t) + 74.0f;
    draw_sprite_rotated(SPRITE_HELICOPTER_A + (t / 3) % 2, 255, x, y, 110.0f, 8.0f);
}
