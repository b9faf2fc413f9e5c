// Head-up display over the scene: heat warning, top bar, level messages.
#include <cstdio>

#include "game/game.h"
#include "render/hud_layout.h"
#include "render/render.h"
#include "render/text_draw.h"
#include "text/strings.h"

// Paints the head-up display from the global game state, back to front: the heat wash, the top
// bar, the score, lives and level number, then the people row, the gauges and, last, the message
// of the current phase. Nothing here changes the game. Blinking and delays are worked out from
// game.phase_steps, so they follow the steps of the phase and need no timer of their own.
static const Colour LABEL_COLOUR = colour_rgba(200, 215, 235, 255);
static const Colour GAUGE_FRAME = colour_rgba(10, 14, 24, 255);
static const Colour CREAM = colour_rgba(255, 240, 214, 255);
static const Colour GOLD = colour_rgba(255, 222, 120, 255);

// Icons and gold bar share the shift of 11 * n, so they move together: with five people and three
// required, the bar starts at 410, between the icons centred at 400 and 422.
static void draw_people_row(void) {
    int n = game.person_count;
    for (int k = 0; k < n && k < MAX_PEOPLE; k++) {
        const Person &p = game.people[k];
        // The row stays centred on x 400 for any n: five people stand at 356 to 444.
        float x = (float)(411 + 22 * k - 11 * n);
        int32_t head = SPRITE_HEAD_BASE + 3 * p.look;
        switch (p.state) {
        case PERSON_BRIGADE:
            draw_sprite_tinted(head, colour_rgba(120, 120, 130, 140), x, 36.0f, 24.0f);
            break;
        case PERSON_ON_BOARD:
        case PERSON_RESCUED:
            draw_sprite(head + 2, 0, 255, x, 36.0f, 24.0f);
            break;
        case PERSON_WAITING:
        case PERSON_BOARDING:
            draw_sprite(head, 0, 150, x, 36.0f, 24.0f);
            break;
        // Any other state draws nothing but keeps its place, so the icons after it do not shift.
        default:
            break;
        }
    }
    // exactly `required` icons stand left of the gold bar
    fill_rect(399 + 22 * game.required - 11 * n, 24, 3, 26, GOLD);
}

// Scales 0 to 100 onto span pixels, rounding down: 25 over 106 pixels gives 26. The clamps at both
// ends keep the fill inside its frame.
static int gauge_width(float value, float span) {
    if (value < 0.0f) return 0;
    float f = value / 100.0f;
    return (int)((f < 1.0f ? f : 1.0f) * span);
}

static void draw_gauges(void) {
    fill_rect(HUD_FUEL_X, HUD_GAUGE_Y, HUD_FUEL_GAUGE_W, HUD_GAUGE_H, GAUGE_FRAME);
    // Low fuel shows red in steps 15 to 29 of the phase, green in 30 to 44, and so on.
    bool fuel_blink = game.fuel < 25.0f && (game.phase_steps / 15) % 2 == 1;
    fill_rect(HUD_FUEL_X + 2, HUD_GAUGE_Y + 2, gauge_width(game.fuel, (float)(HUD_FUEL_GAUGE_W - 4)), HUD_GAUGE_H - 4,
              fuel_blink ? colour_rgba(255, 80, 60, 255) : colour_rgba(90, 200, 110, 255));
    draw_string_fit(STR_HUD_FUEL, HUD_FUEL_X, HUD_LABEL_Y, 0, ALIGN_LEFT, LABEL_COLOUR, HUD_FUEL_W);

    // With water at 2 the first two drops are solid and the rest faint, so the full capacity stays
    // visible.
    for (int m = 0; m < FULL_WATER; m++)
        draw_sprite(SPRITE_WATER_DROP, 0, game.water > m ? 255 : 60, (float)(HUD_DROP_X + 24 * m), (float)HUD_DROP_Y,
                    (float)HUD_DROP_SIZE);
    draw_string_fit(STR_HUD_WATER, HUD_WATER_X, HUD_LABEL_Y, 0, ALIGN_LEFT, LABEL_COLOUR, HUD_WATER_W);

    fill_rect(HUD_HEAT_X, HUD_GAUGE_Y, HUD_HEAT_GAUGE_W, HUD_GAUGE_H, GAUGE_FRAME);
    // The inset of 2 leaves the frame showing all round, hence the span of the frame's width less
    // 4.
    fill_rect(HUD_HEAT_X + 2, HUD_GAUGE_Y + 2, gauge_width(game.heat, (float)(HUD_HEAT_GAUGE_W - 4)), HUD_GAUGE_H - 4,
              game.heat > 60.0f ? colour_rgba(255, 70, 40, 255) : colour_rgba(255, 170, 60, 255));
    draw_string_fit(STR_HUD_HEAT, HUD_HEAT_X, HUD_LABEL_Y, 0, ALIGN_LEFT, LABEL_COLOUR, HUD_HEAT_W);
}

static void draw_level_message(void) {
    switch (game.phase) {
    case PHASE_INTRO:
        draw_band(214, 176);
        draw_string(STR_INTRO_LEVEL, 500, 224, 0, ALIGN_CENTRE, CREAM, {format_number(game.level + 1)});
        // The city names must have consecutive ids in level order, as the zero-based level is
        // added to the first.
        draw_string_fit((StringId)(STR_CITY_FIRST + game.level), 500, 258, 1, ALIGN_CENTRE, GOLD, 940);
        draw_string_fit(STR_INTRO_GOAL, 500, 336, 0, ALIGN_CENTRE, CREAM, 940,
                        {format_number(game.level_def->people_count), format_number(game.level_def->required)});
        break;
    case PHASE_LIFE_LOST:
        // Steps 0 to 20 show no message; a win below waits through step 30.
        if (game.phase_steps < 21) break;
        draw_band(230, 90);
        draw_string(game.level_failed ? STR_BRIGADE_TOO_MANY : STR_CRASHED, 500, 248, 1, ALIGN_CENTRE,
                    colour_rgba(255, 180, 160, 255));
        break;
    case PHASE_LEVEL_WON:
        if (game.phase_steps < 31) break;
        draw_band(200, 120);
        draw_string(STR_EVERYONE_SAFE, 500, 214, 1, ALIGN_CENTRE, GOLD);
        draw_string(STR_BONUS, 500, 272, 0, ALIGN_CENTRE, CREAM, {format_number(game.bonus)});
        break;
    default:
        break;
    }
}

void draw_hud(void) {
    // The wash alternates 8 steps off and 8 on, and comes first so that the bar and texts lie over
    // it.
    if (game.heat > 60.0f && game.phase == PHASE_FLYING && (game.phase_steps / 8) % 2 == 1)
        fill_rect(PLAY_X, PLAY_Y, PLAY_W, PLAY_H, colour_rgba(255, 60, 30, 36));

    fill_rect(0, 0, LOGICAL_WIDTH, TOP_BAR_H, colour_rgba(16, 22, 34, 225));

    char score[64];
    snprintf(score, sizeof score, "%d", game.score);
    draw_glyph_text(score, 0, ALIGN_LEFT, colour_rgba(255, 255, 255, 255), 18.0f, 20.0f, 1.35f);
    draw_string_fit(STR_HUD_POINTS, HUD_POINTS_X, HUD_LABEL_Y, 0, ALIGN_LEFT, LABEL_COLOUR, HUD_POINTS_W);

    // Lives beyond MAX_LIVES are not drawn, which bounds the width of the row.
    int lives = game.lives < MAX_LIVES ? game.lives : MAX_LIVES;
    for (int k = 0; k < lives; k++)
        draw_sprite(SPRITE_HELICOPTER_A, 0, 255, (float)(HUD_LIFE_X + 34 * k), (float)HUD_LIFE_Y,
                    (float)HUD_LIFE_SIZE);

    draw_string(STR_HUD_LEVEL, HUD_LEVEL_CENTRE, HUD_LABEL_Y, 0, ALIGN_CENTRE, LABEL_COLOUR,
                {format_number(game.level + 1), format_number(LEVEL_COUNT)});

    draw_people_row();
    draw_gauges();
    draw_level_message();
}
