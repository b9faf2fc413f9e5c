// text_draw.h -- drawing text: glyph text and the localized strings.
//
// Glyph text (text/glyphs.h) comes from the two glyph atlases; a localized
// string is laid out by text/strings.h and drawn from the current language's
// piece atlas, its argument texts in glyph text or as nested strings.
//
// x, y: the anchor given by align (TextAlign) and the top of the line; large
// picks the large size. colour: red in the low byte, alpha in the high byte.
// A string wider than max_width (0 or less: no limit) is shrunk uniformly
// about its anchor and moved down by half the height it lost. The string
// draws return the drawn width, truncated; an id above 81 draws nothing and
// returns 0. A placeholder without a text in args, or with a null one, is
// drawn empty; texts beyond the placeholders are not read.
//
// The atlas and the logo of the current language become textures on first
// use; a language change is noticed by the next draw.
#pragma once

#include <SDL2/SDL.h>
#include <cstdint>
#include <initializer_list>

#include "text/glyphs.h"
#include "text/strings.h"

// the texts of a string's placeholders {1}, {2}, ...
typedef std::initializer_list<const char *> StringArgs;

// draw_string_fit with max_width DEFAULT_TEXT_WIDTH
int draw_string(StringId id, int x, int y, int large, int32_t align, uint32_t colour, StringArgs args = {});
int draw_string_fit(StringId id, int x, int y, int large, int32_t align, uint32_t colour, int max_width,
                    StringArgs args = {});
// draws a string laid out at (x, y), every size multiplied by scale
void render_layout(StringId id, int large, uint32_t colour, const char *const *args, int arg_count,
                   float x, float y, float scale);

// the logo of the current language at (x, y), height px high; returns its
// width at that height. With x below -999 it only measures.
int draw_title_logo(int x, int y, int height);

// x, y the top-left of the first cell for ALIGN_LEFT. Returns the scaled width, truncated.
int32_t draw_glyph_text(const char *text, int large, int32_t align, uint32_t colour, float x, float y,
                        float scale);
int32_t draw_glyph_text_at(const char *text, int32_t x, int32_t y, int large, int32_t align, uint32_t colour);

// makes the current language's atlas now, if it is not made yet (every
// string draw does it first)
void make_piece_texture(void);
// frees the grey atlas a software target keeps instead of piece_texture
void forget_piece_grey(void);
// The window on the software renderer: starts decoding the atlas of a
// language that may come next on a worker thread, so that the change to it
// costs no decode (one at a time; asking for another drops the last). The
// first draw in that language takes it, waiting for the worker if need be.
void decode_language_ahead(int32_t language);
// drops that decode, waiting for its worker (destroy_textures calls it)
void forget_language_ahead(void);
// the current language's textures and the language they were made for (-1: none yet)
extern SDL_Texture *piece_texture;
extern int32_t piece_texture_language;
extern SDL_Texture *logo_texture;
extern int32_t logo_texture_language;
extern int32_t logo_texture_w, logo_texture_h;
