// strings.h -- laying out the localized strings of the current language.
//
// A string is a StringId (0..81, named STR_* in text/language_ids.h) made of
// the language's pre-rendered pieces; ids STR_CITY_FIRST..STR_CITY_LAST are
// the city names of levels 0..49. Its placeholders {1}..{4} take argument
// texts in order: UTF-8 texts from format_number, or from format_string_ref
// for another string id (text/glyphs.h). In a right-to-left language the
// first piece of a string is its rightmost. Drawing them is
// render/text_draw.h's work; this is the layout both the drawing and the
// tests read.
#pragma once

#include <cstdint>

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
    PIECE_MARGIN = 8,  // least atlas px left and right of the text in a piece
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
    // the text is all digits and drawn from the language's digit pieces, left to right
    int32_t digits;
};

// the items of a string in run order, their total width and the scale of
// its pieces (UPSCALE_FACTOR for a large draw of a normal piece); returns the
// item count. Missing or null arguments lay out as empty text; an argument
// of digits alone, in a language with digit pieces, lays out as those.
int layout_string(StringId id, int large, const char *const *args, int arg_count, LayoutItem *items,
                  float *total_width, float *piece_scale);
// how many argument texts a draw of the string reads: its highest
// placeholder in the current language or in the source language, whichever
// is more, at most MAX_STRING_ARGS; 0 for an id above 81
int string_arg_count(StringId id, int large);
