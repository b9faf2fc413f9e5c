// The title screen: the cities one after another, the logo, the help and
// high-score pages in turn, the blinking prompt and two waving pilots.
#include <cstdio>

#include "app/app.h"
#include "app/main_loop.h"
#include "app/screens.h"
#include "render/render.h"
#include "render/text_draw.h"
#include "text/language.h"
#include "text/strings.h"

// Paints the title screen from back to front: city, darkening at the top, fly-by, logo, text
// bands, pilots and credits. The timing comes from ui_ticks by division and remainder, so the
// city, page, prompt and wave need no counters of their own. Cities change every 480 ticks and
// pages every 420, so the two drift against each other. draw_logo returns the row where it ends,
// and the banner is placed from that.
enum {
    TITLE_CITY_STEPS = 480,
    TITLE_FADE_START = 420,
    TITLE_PAGE_STEPS = 420,
};

static const Colour TITLE_YELLOW = colour_rgba(255, 222, 120, 255);
static const Colour TITLE_CREAM = colour_rgba(255, 236, 200, 255);
static const Colour TITLE_SALMON = colour_rgba(255, 190, 175, 255);
static const Colour TITLE_GREY = colour_rgba(225, 210, 200, 255);
static const Colour TITLE_WHITE = colour_rgba(255, 255, 255, 255);

static void draw_city(int32_t city, int alpha) {
    SDL_Texture *texture = city_background(city);
    // Without a texture nothing is drawn, and what was on the renderer stays visible.
    if (!texture) return;
    // wider than the screen: the sides are cut off
    SDL_Rect dst = {-52, 0, 1104, LOGICAL_HEIGHT};
    SDL_SetTextureAlphaMod(texture, (uint8_t)alpha);
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    // The alpha belongs to the texture and would stick to later copies of it, so it is put back to
    // opaque.
    SDL_SetTextureAlphaMod(texture, 255);
}

// The logo with the waving pilot and his helicopter to its right, the pair
// centred: at the left of the sky stand the first city's spire and the
// fly-by helicopter of the exported title picture, which the pilot would
// cover beside a long logo. A logo too long for the row is made lower.
TitleLayout title_layout(void) {
    enum { ART_H = 160, ART_W = 230, GAP = 6, MARGIN = 12 };
    TitleLayout t;
    t.logo_w = draw_title_logo(-2000, 0, 104);
    t.logo_h = 104;
    const int room = LOGICAL_WIDTH - 2 * MARGIN - GAP - ART_W;
    if (t.logo_w > room) {
        t.logo_h = 104 * room / t.logo_w;
        t.logo_w = draw_title_logo(-2000, 0, t.logo_h);
    }
    t.logo_x = (LOGICAL_WIDTH - (t.logo_w + GAP + ART_W)) / 2;
    t.logo_y = 102 - t.logo_h / 2;
    t.art_left = t.logo_x + t.logo_w + GAP;
    t.art_right = t.art_left + ART_W;
    t.art_top = 22;
    t.art_h = ART_H;
    return t;
}

// returns the row under the logo where the banner goes
static int draw_logo(void) {
    if (get_language() == 0) {
        draw_title_art(500, 12, 210);
        return 222;
    }
    TitleLayout t = title_layout();
    draw_title_logo(t.logo_x, t.logo_y, t.logo_h);
    draw_art((t.art_left + t.art_right) / 2, t.art_top, t.art_h);
    return 190;
}

static void draw_help_page(void) {
    draw_string_fit(STR_HELP_INTRO, 500, 320, 0, ALIGN_CENTRE, TITLE_YELLOW, 940);
    draw_string_fit(STR_HELP_FLY, 500, 380, 0, ALIGN_CENTRE, TITLE_CREAM, 940);
    draw_string_fit(STR_HELP_BOMB, 500, 414, 0, ALIGN_CENTRE, TITLE_CREAM, 940);
    draw_string_fit(STR_HELP_KEYS, 500, 448, 0, ALIGN_CENTRE, TITLE_CREAM, 940);
    draw_string(STR_HELP_LANGUAGE, 500, 506, 0, ALIGN_CENTRE, TITLE_SALMON, {format_string_ref(STR_LANGUAGE_NAME)});
    draw_sprite(SPRITE_FLAME_A, 0, 230, 60.0f, 526.0f, 44.0f);
    draw_sprite(SPRITE_WATER_DROP, 0, 230, 110.0f, 526.0f, 44.0f);
    draw_sprite(SPRITE_FLAME_B, 0, 230, 940.0f, 526.0f, 44.0f);
    draw_sprite(SPRITE_WATER_DROP, 0, 230, 890.0f, 526.0f, 44.0f);
}

static void draw_high_score_page(void) {
    draw_string(STR_BEST_PILOTS, 500, 298, 1, ALIGN_CENTRE, TITLE_YELLOW);
    for (int i = 0; i < HIGH_SCORE_ROWS; i++) {
        const HighScoreEntry &row = high_scores[i];
        // Rows are 22 apart, so the first starts at 348 and the tenth at 546.
        const int y = 348 + 22 * i;
        char text[16];
        snprintf(text, sizeof text, "%2d.", i + 1);
        draw_glyph_text_at(text, 250, y, 0, ALIGN_RIGHT, TITLE_GREY);
        draw_glyph_text_at(row.name, 266, y, 0, ALIGN_LEFT, TITLE_WHITE);
        snprintf(text, sizeof text, "%d", row.score);
        draw_glyph_text_at(text, 560, y, 0, ALIGN_RIGHT, TITLE_YELLOW);
        draw_string_fit(STR_TABLE_LEVEL, 600, y, 0, ALIGN_LEFT, TITLE_GREY, 200, {format_number(row.level)});
    }
}

void draw_title_screen(void) {
    // until a game ends with a place in the table
    release_fixed_image(FIXED_LARGE_GLYPHS);
    const int32_t t = ui_ticks;
    const int32_t city = (t / TITLE_CITY_STEPS) % CITY_COUNT;
    draw_city(city, 255);
    const int32_t r = t % TITLE_CITY_STEPS;
    if (r > TITLE_FADE_START) draw_city(city + 1, (r - TITLE_FADE_START) * 255 / 60);

    for (int n = 0; n < 26; n++) fill_rect(0, 8 * n, LOGICAL_WIDTH, 8, colour_rgba(8, 12, 28, (uint32_t)(190 - 7 * n)));
    draw_title_flyby();

    const int b = draw_logo();
    if (russian_locale_detected()) {
        fill_rect(370, b, 260, 15, colour_rgba(0, 87, 183, 240));
        fill_rect(370, b + 15, 260, 15, colour_rgba(255, 215, 0, 240));
        draw_string(STR_GREETING, 500, b + 3, 0, ALIGN_CENTRE, TITLE_WHITE);
    }

    draw_band(290, 290);
    if ((t / TITLE_PAGE_STEPS) % 2 == 0)
        draw_help_page();
    else
        draw_high_score_page();

    draw_band(600, 64);
    if ((t / 30) % 2 == 1) draw_string(STR_PRESS_ENTER, 500, 608, 1, ALIGN_CENTRE, TITLE_YELLOW);

    // the two pilots wave in opposite phase
    draw_sprite(SPRITE_PILOT_A + (t / 12) % 2, 0, 255, 80.0f, 606.0f, 130.0f);
    draw_sprite(SPRITE_PILOT_A + (t / 12 + 1) % 2, 1, 255, 920.0f, 606.0f, 130.0f);

    fill_rect(0, 702, LOGICAL_WIDTH, 34, colour_rgba(8, 12, 28, 170));
    draw_string_fit(STR_CREDITS, 500, 708, 0, ALIGN_CENTRE, TITLE_GREY, 960);
    // L shows the next language; decoded once this one's atlas is made
    decode_language_ahead((get_language() + 1) % LANGUAGE_COUNT);
}
