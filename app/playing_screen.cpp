// The playing screen: the scene with the pause, game-over and finale overlays.
#include "app/main_loop.h"
#include "app/screens.h"
#include "game/game.h"
#include "render/render.h"
#include "render/text_draw.h"
#include "text/strings.h"

int paused = 0;

// Painted back to front: the scene first, then each overlay's band before its text, since later
// drawing covers earlier drawing.
void draw_playing_frame(void) {
    const Colour white = colour_rgba(255, 255, 255, 255);
    draw_scene();
    // the name entry, which writes the name in large glyphs, can follow
    if ((game.phase == PHASE_GAME_OVER || game.phase == PHASE_FINALE) && rank_new_score(game.score) >= 0)
        decode_fixed_image_ahead(FIXED_LARGE_GLYPHS);
    if (paused) {
        draw_band(300, 80);
        draw_string(STR_PAUSE, 500, 316, 1, ALIGN_CENTRE, white);
    }
    // A separate test, not an else: when the game is over while paused is set, both overlays are
    // drawn, this one on top.
    if (game.phase == PHASE_GAME_OVER) {
        draw_band(300, 90);
        draw_string(STR_GAME_OVER, 500, 318, 1, ALIGN_CENTRE, white);
    }
    // The tint has alpha 120 of 255, so the scene still shows through. It comes before the glow,
    // art and band, which it would otherwise dim.
    if (finale_done()) {
        fill_rect(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT, colour_rgba(8, 14, 20, 120));
        draw_glow(colour_rgba(255, 220, 120, 110), 500.0f, 300.0f, 620.0f);
        draw_art(500, 120, 380);
        draw_band(536, 160);
        draw_string(STR_FINALE_TITLE, 500, 550, 1, ALIGN_CENTRE, colour_rgba(255, 222, 120, 255));
        draw_string_fit(STR_FINALE_TEXT, 500, 612, 0, ALIGN_CENTRE, white, 940);
        draw_string(STR_POINTS, 500, 648, 0, ALIGN_CENTRE, colour_rgba(255, 236, 200, 255),
                    {format_number(game.score)});
    }
}
