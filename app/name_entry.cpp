// The name-entry screen: the finished game behind a panel with the score and
// the name being typed, with a blinking cursor; and the typing itself.
#include <cstdio>
#include <cstring>

#include "app/main_loop.h"
#include "app/name_entry.h"
#include "app/screens.h"
#include "game/game.h"
#include "render/render.h"
#include "render/text_draw.h"
#include "text/strings.h"

void draw_name_entry_screen(void) {
    const Colour white = colour_rgba(255, 255, 255, 255);
    draw_scene();
    draw_band(220, 260);
    draw_string(game.phase == PHASE_FINALE ? STR_ALL_CITIES_COMPLETED : STR_NEW_HIGH_SCORE, 500, 236, 1, ALIGN_CENTRE,
                colour_rgba(255, 222, 120, 255));
    draw_string(STR_POINTS, 500, 292, 1, ALIGN_CENTRE, white, {format_number(game.score)});
    draw_string(STR_TYPE_NAME, 500, 356, 0, ALIGN_CENTRE, colour_rgba(255, 236, 200, 255));
    // eleven bytes of name and the cursor fit
    char text[24];
    snprintf(text, sizeof text, "%s%s", name_buffer, (ui_ticks / 20) % 2 == 1 ? "_" : " ");
    draw_glyph_text_at(text, 500, 398, 1, ALIGN_CENTRE, white);
}

bool name_append_text(const char *text) {
    size_t have = strlen(name_buffer);
    size_t add = strlen(text);
    // control characters draw as nothing sensible, and a line break would split the high-score row
    for (size_t i = 0; i < add; i++)
        if ((uint8_t)text[i] < 0x20 || text[i] == 0x7F) return false;
    // dropped whole, so a character is never split
    if (have + add > NAME_MAX_BYTES) return false;
    memcpy(name_buffer + have, text, add + 1);
    return true;
}

void name_backspace(void) {
    size_t n = strlen(name_buffer);
    while (n > 0) {
        n--;
        if (((uint8_t)name_buffer[n] & 0xC0) != 0x80) {
            name_buffer[n] = 0;
            return;
        }
    }
}
