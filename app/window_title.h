// window_title.h -- the window's title: the language's texts as a marquee.
#pragma once

#include <SDL2/SDL.h>
#include <cstdint>

enum {
    TITLE_TEXT_BYTES = 1400,
    TITLE_SCROLL_BYTES = 2900,
    TITLE_UPDATE_MS = 170,
    TITLE_MARGIN = 170,
};
extern char title_text[TITLE_TEXT_BYTES];
extern int32_t title_char_count;
extern int32_t title_scroll_pos;
extern int32_t title_scroll_mode;  // -1 not shown yet, 0 whole, 1 scrolling
extern uint32_t title_last_update;

// length in bytes and estimated width in pixels of the character at text
int title_char_step(const char *text, int *width);
int32_t count_title_chars(const char *text);
int32_t estimate_title_width(const char *text);
void build_window_title(void);
// the caption for a window of these flags and width at time now, or null
// when it stays as it is; advances the marquee
const char *next_window_title(uint32_t window_flags, int window_width, uint32_t now, int force);
void update_window_title(SDL_Window *win, int force);
// SDL's title, and on X11 the four UTF-8 name properties; icon_title may be null
// (in the page the document's title is icon_title, the game's name, alone)
void set_window_title_utf8(SDL_Window *win, const char *title, const char *icon_title);
