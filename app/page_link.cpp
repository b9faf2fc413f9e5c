// The program's side of app/page_link.h.
#include "app/page_link.h"

#include "app/main_loop.h"
#include "app/name_entry.h"
#include "app/replay.h"
#include "app/screens.h"
#include "game/game.h"

// name points at name_buffer itself, so its text follows later typing; the other fields are copies
// taken now.
PageView page_view(void) {
    return PageView{app_state, app_state == APP_TITLE, app_state == APP_NAME_ENTRY, name_buffer, paused, ui_ticks,
                    game.water, game.heli_x, game.heli_y};
}

bool program_takes_flying_keys(void) {
    return app_state != APP_NAME_ENTRY && !(replay.playing && app_state == APP_PLAYING);
}

// ORed in, so bits already latched for the next step stay.
void program_latch_bits(uint8_t bits) { loop_input.pressed_latch |= bits; }

void program_key_tap(int key) {
    handle_key(key, 1, 0, 0);
    handle_key(key, 0, 0, 0);
}

void program_text(const char *utf8) {
    if (app_state == APP_NAME_ENTRY) name_append_text(utf8);
}

// Sets rather than toggles, so a repeated call cannot resume the game.
void program_pause(void) {
    if (app_state == APP_PLAYING) paused = 1;
}
