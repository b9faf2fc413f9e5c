// page_link.h -- what the web page (web/page.cpp) asks of the program and
// tells it; the rest of app/ is none of its business.
#pragma once

#include <cstdint>

// what the page shows around the picture and the browser tests follow
struct PageView {
    int32_t app_state;      // AppState
    int32_t on_title;       // the title screen is shown
    int32_t on_name_entry;  // a name is being typed for a new high score
    const char *name;       // the name typed (or last typed)
    int32_t paused;
    int32_t ui_ticks;
    int32_t water;  // the helicopter's bombs
    float heli_x, heli_y;
};
PageView page_view(void);

// true while the flying keys act: not while a name is typed, nor while a replay is watched
bool program_takes_flying_keys(void);
// bits newly held by the page's own controls, for the next frame's first step
void program_latch_bits(uint8_t bits);
// a key pressed and let go, as the keyboard's (an SDL_Keycode)
void program_key_tap(int key);
// letters typed on the page, for the name of a new high score (ignored elsewhere)
void program_text(const char *utf8);
// the page went out of sight: a game pauses, as a window that loses focus
void program_pause(void);
