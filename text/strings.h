// strings.h -- drawing the localized strings of the current language.
//
// A string is a StringId (0..81) drawn from the language's atlas of
// pre-rendered pieces; ids 32..81 are the city names of levels 0..49. Its
// placeholders {1}..{4} take the argument texts that follow the fixed
// arguments, in order: UTF-8 texts from format_number, or from
// format_string_ref for another string id (text/glyphs.h). Only as many
// arguments are read as the string has placeholders.
//
// x, y: the anchor given by align (text/glyphs.h TextAlign) and the top of
// the line; large picks the large size. colour: red in the low byte, alpha in
// the high byte. A string wider than max_width (0 or less: no limit) is
// shrunk uniformly about its anchor. Both return the drawn width, truncated;
// an id above 81 draws nothing and returns 0.
#pragma once

#include <cstdint>

#include "text/glyphs.h"

typedef uint32_t StringId;

enum {
    DEFAULT_TEXT_WIDTH = 968,
    MAX_STRING_ARGS = 4,
};

// draw_string_fit with max_width DEFAULT_TEXT_WIDTH
int draw_string(StringId id, int x, int y, int large, int32_t align, uint32_t colour, ...);
int draw_string_fit(StringId id, int x, int y, int large, int32_t align, uint32_t colour,
                    int max_width, ...);
