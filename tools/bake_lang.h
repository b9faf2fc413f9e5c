// bake_lang.h -- the language bake: every language's strings shaped and
// rasterised into its piece atlas, its title logo, and the generated tables
// that cut the strings into pieces and placeholders.
//
//   pjok_bake_lang LANG_DIR OUT_DIR FONT...   one FONT per FONT_* role, in order
//
// Reads LANG_DIR/<code>.txt for the 32 codes (lines "<id> = <text>" or
// "<id> NAME = <text>", '#' comments and blank lines ignored) and writes into OUT_DIR:
//   atlas_<code>.png      grey + alpha, 4096 wide: the pieces of every string
//   atlas_<code>_title.png the same with only the pieces of strings 0-11, the
//                         title screen's (the web page fetches it first)
//   logo_<code>.png       RGBA, 208 high: string 2 as the coloured logo
//   language_table.cpp    language_table and its tables
//   language_images.S     the .incbin of the 64 images
//   language_ids.h        LANGUAGE_<CODE> = row, and STR_<NAME> = id for every
//                         line of en.txt below 82 that carries a name
//   words_<code>.json     the web page's own words (ids 82 and up, which the
//                         game never draws) and strings 1-3, keyed by their
//                         names in lower case
// The languages are baked side by side, one thread each at a time.
#pragma once

#include <cairo.h>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/bake.h"
#include "tools/bake_lang_order.h"

enum {
    BAKE_LANGUAGES = 32,
    BAKE_STRINGS = 82,       // the game's strings, drawn into the atlas
    BAKE_PAGE_STRINGS = 25,  // after them, the web page's words
    BAKE_ATLAS_W = 4096,
    BAKE_PIECE_MARGIN = 8,  // least atlas px left and right of the text
    BAKE_PIECE_GAP = 2,     // empty atlas px between pieces, so filtering never reads a neighbour
    BAKE_LOGO_H = 208,
    BAKE_TITLE_ID = 2,
    BAKE_TITLE_SCREEN_LAST = 11,  // strings 0-11 are all the title screen draws
    STRING_LANGUAGE_NAME = 1,
    STRING_HELP_LANGUAGE = 7,  // "L: language – {1}", {1} the language's name
};

// the fonts, in the order the command line names them
enum FontRole {
    FONT_LATIN,  // Latin, Greek, Cyrillic, Vietnamese, and the fallback of every other script
    FONT_HEBREW,
    FONT_NASKH,     // Arabic and Persian
    FONT_NASTALIQ,  // Urdu
    FONT_DEVANAGARI,
    FONT_BENGALI,
    FONT_THAI,
    FONT_CJK,  // the collection; the face is picked by the language
    FONT_ROLES,
};

struct PieceSize {
    int height, ascent;    // atlas px
    const TextType &type;  // em before the per-font scale, outline, tracking of the Latin font
};
extern const PieceSize PIECE_SIZES[2];  // normal, large

struct LanguageInfo {
    const char *code;
    int right_to_left;
    FontRole primary;
    const char *cjk_family;  // face of the CJK collection, or null
    // digits from the language's own font, in its pieces and as pieces of
    // their own for the numbers filled in: the Latin bold is heavier than
    // the CJK and Thai letters beside it
    int own_digits;
};
extern const LanguageInfo BAKE_LANGUAGE_INFO[BAKE_LANGUAGES];

// string ids with a large variant
bool has_large_variant(int id);

struct BakedPiece {
    std::u32string text;
    int large;
    int x, y, w, h, ascent;
    int margin_left, margin_right;   // atlas px of the rectangle left and right of the advance
    double reach_left, reach_right;  // atlas px the ink with its outline reaches past the advance
    double ink_top, ink_bottom;      // atlas px the ink with its outline reaches above / below the baseline
};

struct BakedLanguage {
    std::vector<std::string> strings;  // UTF-8, index = string id
    std::vector<std::string> names;    // the STR_ name each id carries in the file, or ""
    std::vector<BakedPiece> pieces;    // piece n is entry n - 1
    std::vector<int16_t> sequences;
    uint16_t variants[2 * BAKE_STRINGS];
    int digit_pieces[2][10] = {};  // piece numbers of 0-9, normal and large, or 0
    int atlas_h = 0;
    long atlas_bytes = 0, logo_bytes = 0;
    int logo_w = 0;
    double seconds = 0;
    std::string note;  // how the bake set the language's type, for the log
};

// reads the 82 strings and the page's words of a language file, and into names (when given) the
// name each line carries ("" for none); false with a message on stderr
bool read_language_file(const std::string &path, std::vector<std::string> *strings,
                        std::vector<std::string> *names = nullptr);

std::vector<Segment> split_placeholders(const std::string &utf8);
std::u32string utf32_from_utf8(const std::string &s);

// shaping and drawing; one FontSet per thread
struct FontSet;
FontSet *open_fonts(const std::vector<std::string> &paths, const LanguageInfo &lang, std::string *error);
void close_fonts(FontSet *fonts);
// the scale of the language's own font on the em (the Arabic scripts are set larger)
double font_scale(const FontSet *fonts);

struct ShapedGlyph {
    int font;
    uint32_t gid;
    double x, y;  // atlas px from the pen origin on the baseline, y down
    double k;     // atlas px per font unit
    bool digit;   // one of 0-9
};
struct ShapedText {
    std::vector<ShapedGlyph> glyphs;
    double advance = 0;
    double ink_top = 0, ink_bottom = 0;   // px above / below the baseline
    double ink_left = 0, ink_right = 0;   // px from the pen origin
    double font_top[2] = {0, 0}, font_bottom[2] = {0, 0};  // the same for the language's own font and the Latin one
    int missing = -1;                     // a code point no font has, or -1
};
// how each of the two fonts (the language's own, then the Latin one) is set:
// its em scaled, its letters moved down by rise atlas px (up when negative),
// and the atlas px added after each letter; scripts that join their letters
// get no tracking, except for the digits, which the Latin font sets
struct FontStyle {
    double scale[2] = {1.0, 1.0};
    double rise[2] = {0.0, 0.0};
    double tracking[2] = {0.0, 0.0};
    double word_space = 0.0;  // atlas px added to a space between joined letters, which get no tracking
};
// em in atlas px. Latin, Greek and Cyrillic letters and the digits take the
// Latin font in every language, so they look like the glyph font's.
ShapedText shape_text(FontSet *fonts, const std::u32string &text, double em, const FontStyle &style);
// appends the outlines of the glyphs, pen origin at (x, y), to the cairo
// path: those of font only_font (0 or 1), or of both with -1
void glyph_path(FontSet *fonts, cairo_t *cr, const ShapedText &shaped, double x, double y, int only_font = -1,
                bool only_digits = false);

// the whole language: atlas, logo and tables in memory, images written to out_dir
bool bake_language(const std::vector<std::string> &font_paths, int index, const std::string &lang_dir,
                   const std::string &out_dir, BakedLanguage *out, std::string *error);
// word_space: ems added to each space between joined letters
bool bake_logo(FontSet *fonts, const std::string &title, double word_space, const std::string &path, int *width,
               long *bytes, std::string *error);

// every head-up label of the language fits its place in the top bar at its
// widest, with the ink that reaches past its advance; false with the label
// and its overshoot in error
bool check_hud_labels(const BakedLanguage &language, int right_to_left, std::string *error);
// the room a head-up label of string id has round its baseline with its
// outline, logical px; false for the other strings (and no limit below for
// the level label, whose letters may hang over the row of people)
bool hud_label_room(int id, double *top, double *bottom);
// the scale the string drawing gives a gauge or points label in its place: 1, or less when it is too wide
double hud_label_scale(const BakedLanguage &language, int right_to_left, int id);

long file_size(const std::string &path);

// language_table.cpp, language_images.S and language_ids.h
bool emit_language_tables(const std::vector<BakedLanguage> &languages, const std::string &out_dir);
