// screens.h -- the three screens of interactive play, one per AppState
// (app/main_loop.h): title, a running game, name entry. Each draws the whole
// logical screen; the main loop clears before and presents after.
#pragma once

void draw_title_screen(void);
// where the title screen puts the current language's logo (not Danish, whose
// title art has it) and, right of it, the waving pilot with his helicopter
struct TitleLayout {
    int logo_x, logo_y, logo_w, logo_h;
    int art_left, art_right, art_top, art_h;
};
TitleLayout title_layout(void);
// one frame of a running game with its overlays: pause, game over, finale
void draw_playing_frame(void);
void draw_name_entry_screen(void);

// pause switch of the playing screen (0 or 1)
extern int paused;
