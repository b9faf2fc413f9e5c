// strings.h -- drawing the localized strings of the current language.
//
// A string is a StringId (0..81, named STR_* in text/language_ids.h) drawn
// from the language's atlas of pre-rendered pieces; ids STR_CITY_FIRST..
// STR_CITY_LAST are the city names of levels 0..49. Its placeholders
// {1}..{4} take the texts of args in order: UTF-8 texts from format_number,
// or from format_string_ref for another string id (text/glyphs.h). A
// placeholder without a text, or with a null one, is drawn empty.
//
// x, y: the anchor given by align (text/glyphs.h TextAlign) and the top of
// the line; large picks the large size. colour: red in the low byte, alpha in
// the high byte. A string wider than max_width (0 or less: no limit) is
// shrunk uniformly about its anchor and moved down by half the height it
// lost. Both return the drawn width, truncated; an id above 81 draws nothing
// and returns 0. In a right-to-left language the first piece of a string is
// its rightmost.
//
// The atlas and the logo of the current language become textures on first
// use; a language change is noticed by the next draw.
#pragma once

#include <SDL2/SDL.h>
#include <cstdint>
#include <initializer_list>

#include "text/glyphs.h"
#include "text/language.h"

typedef uint32_t StringId;

enum {
    DEFAULT_TEXT_WIDTH = 968,
    MAX_STRING_ARGS = 4,
    MAX_LAYOUT_ITEMS = 16,
    NORMAL_LINE_HEIGHT = 18,  // the height a shrunk line is centred in
    LARGE_LINE_HEIGHT = 34,
    NORMAL_BASELINE = 20,  // below the given y
    LARGE_BASELINE = 35,
    PIECE_MARGIN = 8,  // atlas px left and right of the text in every piece
    SOURCE_LANGUAGE = LANGUAGE_SOURCE,
    NO_VARIANT = 0xFFFF,
};

// a string without a large piece is drawn from its normal one at 17/9
static const float UPSCALE_FACTOR = 1.8888888f;

// one element of a laid-out string: exactly one of piece, text, nested is set
struct LayoutItem {
    int32_t piece;     // index into piece_rects, or -1
    const char *text;  // an argument drawn in glyph text, or null
    int32_t nested;    // string id drawn in its place, or -1
    float width;       // advance in logical px at scale 1
};

// the texts of a string's placeholders {1}, {2}, ...; beyond MAX_STRING_ARGS they are not read
typedef std::initializer_list<const char *> StringArgs;

// draw_string_fit with max_width DEFAULT_TEXT_WIDTH
int draw_string(StringId id, int x, int y, int large, int32_t align, uint32_t colour, StringArgs args = {});
int draw_string_fit(StringId id, int x, int y, int large, int32_t align, uint32_t colour, int max_width,
                    StringArgs args = {});

// the items of a string in run order, their total width and the scale of
// its pieces (UPSCALE_FACTOR for a large draw of a normal piece); returns the
// item count. Missing or null arguments lay out as empty text.
int layout_string(StringId id, int large, const char *const *args, int arg_count, LayoutItem *items,
                  float *total_width, float *piece_scale);
// draws a string laid out at (x, y), every size multiplied by scale
void render_layout(StringId id, int large, uint32_t colour, const char *const *args, int arg_count,
                   float x, float y, float scale);

// the logo of the current language at (x, y), height px high; returns its
// width at that height. With x below -999 it only measures.
int draw_title_logo(int x, int y, int height);

// the current language's textures and the language they were made for (-1: none yet)
extern SDL_Texture *piece_texture;
extern int32_t piece_texture_language;
extern SDL_Texture *logo_texture;
extern int32_t logo_texture_language;
extern int32_t logo_texture_w, logo_texture_h;
