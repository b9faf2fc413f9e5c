// language.h -- the 32 languages: their table, the choice at start-up and the switch.
//
// A language is one constant row of language_table: its code, its writing
// direction, its pre-rendered piece atlas and logo, the tables that cut each
// string into pieces and placeholders, and its 82 strings as UTF-8. Row 0
// (da) is the source language whose placeholder layout every language is
// read with; row 5 (en) is the fallback. The table, its images and its piece
// tables are generated from assets/lang by the language bake (tools/bake_lang.h).
#pragma once

#include <cstdint>

// generated: LANGUAGE_DA .. LANGUAGE_ZH and the STR_ names of the string ids
#include "language_ids.h"

enum {
    LANGUAGE_COUNT = 32,
    STRING_COUNT = 82,
    LANGUAGE_SOURCE = LANGUAGE_DA,
    LANGUAGE_FALLBACK = LANGUAGE_EN,
};

struct PieceRect {
    int16_t x, y, w, h;
    int16_t ascent;  // atlas pixels from the top of the rectangle to the baseline
    // atlas pixels of the rectangle left and right of the text's advance:
    // PIECE_MARGIN, or more where the ink and its outline reach further
    int16_t margin_left, margin_right;
};

struct LanguageRecord {
    const char *code;
    int32_t right_to_left;
    const uint8_t *piece_atlas;
    int32_t piece_atlas_size;
    const uint8_t *logo_image;
    int32_t logo_image_size;
    // runs of piece numbers (n >= 1) and placeholder marks (-k), each ended by 0
    const int16_t *piece_sequences;
    // per string id: start of its normal run, then of its large run; 0xFFFF when absent
    const uint16_t *string_variants;
    const PieceRect *piece_rects;  // piece n is entry n - 1
    const char *const *strings;
    // piece numbers of the digits 0-9 in the normal size, then in the large:
    // a number filled into a string is drawn from them, in the weight of the
    // language's own letters (Chinese, Japanese, Korean, Thai); null: in glyph text
    const int16_t *digit_pieces;
};

extern const LanguageRecord language_table[LANGUAGE_COUNT];
extern int32_t current_language;

int get_language(void);
// indices of 32 or more are ignored
void set_language(uint32_t index);
const char *language_code(int index);
// string id 2 of the current language
const char *language_title(void);
// the UTF-8 text of a string of the current language; "" for an id above 81
const char *language_string(uint32_t id);
// row index of a code or locale name (en_US.UTF-8, pt-br, nn_NO...), or -1
int find_language(const char *name);
// the requested code, else the user's preferred locales, else LANGUAGE, LC_ALL, LC_MESSAGES, LANG
void choose_language(const char *requested);
int russian_locale_detected(void);
