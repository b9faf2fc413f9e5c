// The baked language tables: every language has the runs the game asks
// for, with the placeholders of the source language, and every piece lies
// inside its atlas with the row geometry the string drawing relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "text/glyphs.h"
#include "text/language.h"

#include <stb/stb_image.h>

namespace {

struct PngHeader {
    int w, h, colour_type;
};

// Reads the size and colour type straight from the header, without decoding the image. Anything
// that is not a PNG gives colour type -1, which no PNG has, so the callers' comparisons fail.
PngHeader png_header(const uint8_t *b, int32_t size) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 33 bytes are the signature (8) and the complete IHDR chunk (4 length, 4 type, 13 data, 4
    // checksum), so the reads up to offset 25 stay in range.
    if (!b || size < 33 || memcmp(b, SIGNATURE, 8) != 0 || memcmp(b + 12, "IHDR", 4) != 0) return {0, 0, -1};
    // PNG numbers have their high byte first. The first byte is made unsigned before the shift
    // because 128 or more shifted by 24 does not fit in an int.
    auto be32 = [](const uint8_t *p) { return (int)((uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]); };
    return {be32(b + 16), be32(b + 20), b[25]};
}

// A PNG ends with an empty IEND chunk: length, type and checksum of 4 bytes each. The type
// therefore starts 8 bytes before the end, and a file that was cut short fails.
bool ends_with_iend(const uint8_t *b, int32_t size) { return size > 12 && memcmp(b + size - 8, "IEND", 4) == 0; }

bool large_required(int id) {
    static const int LARGE[] = {2, 8, 10, 12, 13, 14, 16, 17, 18, 25, 27, 28, 29};
    return id >= 32 || std::find(std::begin(LARGE), std::end(LARGE), id) != std::end(LARGE);
}

// A run is a list of entries ended by 0: a positive entry is a piece number counted from 1, a
// negative one a placeholder. Reading stops after 16 entries even if no 0 has come.
std::vector<int16_t> run_at(const LanguageRecord &l, uint16_t start) {
    std::vector<int16_t> run;
    for (int i = 0; i < 16 && l.piece_sequences[start + i] != 0; i++) run.push_back(l.piece_sequences[start + i]);
    return run;
}

// Returns the argument numbers as a set, so a translation may use them in another order: a run
// with -2 before -1 matches one with -1 before -2.
std::set<int> placeholders(const std::vector<int16_t> &run) {
    std::set<int> s;
    for (int16_t e : run)
        if (e < 0) s.insert(-e);
    return s;
}

}  // namespace

TEST(LanguageBake, RowsInTableOrderWithTheirNames) {
    static const char *const CODES[LANGUAGE_COUNT] = {"da", "sv", "nb", "fi", "is", "en", "de", "nl",
                                                     "fr", "it", "es", "pt", "pt_BR", "pl", "cs", "hu",
                                                     "ro", "el", "tr", "uk", "he", "ar", "fa", "ur",
                                                     "hi", "bn", "th", "vi", "id", "ko", "ja", "zh"};
    static const char *const NAMES[LANGUAGE_COUNT] = {
        "Dansk",   "Svenska", "Norsk",   "Suomi",          "Íslenska", "English", "Deutsch", "Nederlands",
        "Français", "Italiano", "Español", "Português",   "Português (Brasil)", "Polski", "Čeština", "Magyar",
        "Română",  "Ελληνικά", "Türkçe", "Українська",    "עברית",   "العربية", "فارسی",   "اردو",
        "हिन्दी",  "বাংলা",    "ไทย",    "Tiếng Việt",     "Bahasa Indonesia", "한국어", "日本語", "中文"};
    for (int i = 0; i < LANGUAGE_COUNT; i++) {
        const LanguageRecord &l = language_table[i];
        EXPECT_STREQ(l.code, CODES[i]);
        // Rows 20 to 23 are he, ar, fa and ur, so moving a row in the table means changing this
        // range too.
        EXPECT_EQ(l.right_to_left, i >= 20 && i <= 23) << l.code;
        EXPECT_STREQ(l.strings[1], NAMES[i]) << l.code;
        EXPECT_STREQ(l.strings[0], "Слава Україні!") << l.code;
        for (int id = 0; id < STRING_COUNT; id++) EXPECT_NE(l.strings[id], nullptr) << l.code << " " << id;
    }
}

TEST(LanguageBake, ImagesAreWholePngsOfTheRightShape) {
    for (const LanguageRecord &l : language_table) {
        PngHeader atlas = png_header(l.piece_atlas, l.piece_atlas_size);
        EXPECT_EQ(atlas.w, 4096) << l.code;
        EXPECT_EQ(atlas.colour_type, 4) << l.code << ": grey + alpha";
        EXPECT_GT(atlas.h, 0) << l.code;
        EXPECT_TRUE(ends_with_iend(l.piece_atlas, l.piece_atlas_size)) << l.code;
        PngHeader logo = png_header(l.logo_image, l.logo_image_size);
        EXPECT_EQ(logo.h, 208) << l.code;
        EXPECT_EQ(logo.colour_type, 6) << l.code << ": RGBA";
        EXPECT_GT(logo.w, 208) << l.code;
        EXPECT_TRUE(ends_with_iend(l.logo_image, l.logo_image_size)) << l.code;
    }
}

// The runs the string drawing reads: a normal one for every id but the
// title, a large one for the headings and city names, each with the
// placeholders the source language has, and pieces of the matching size:
// 68 and 116 atlas px high with the baseline at 44 and 80, or, for the
// Arabic scripts, rows of one height per size at least that tall with at
// least that much room above and below the baseline.
TEST(LanguageBake, EveryLanguageHasTheRequiredRuns) {
    const LanguageRecord &source = language_table[LANGUAGE_SOURCE];
    for (const LanguageRecord &l : language_table) {
        bool tall = l.right_to_left && strcmp(l.code, "he") != 0;
        int row_h[2] = {0, 0}, row_ascent[2] = {0, 0};
        auto expect_row = [&](const PieceRect &r, int large, int id) {
            static const int H[2] = {68, 116}, ASCENT[2] = {44, 80};
            if (!row_h[large]) {
                row_h[large] = r.h;
                row_ascent[large] = r.ascent;
            }
            EXPECT_TRUE(r.h == row_h[large] && r.ascent == row_ascent[large]) << l.code << " id " << id << ": one row height";
            if (tall) {
                EXPECT_TRUE(r.ascent >= ASCENT[large] && r.h - r.ascent >= H[large] - ASCENT[large]) << l.code << " id " << id;
            } else {
                EXPECT_TRUE(r.h == H[large] && r.ascent == ASCENT[large]) << l.code << " id " << id << ": " << r.h << ", "
                                                                       << r.ascent;
            }
        };
        for (int id = 0; id < STRING_COUNT; id++) {
            uint16_t normal = l.string_variants[2 * id], large = l.string_variants[2 * id + 1];
            if (id == 2) {
                EXPECT_EQ(normal, 0xFFFF) << l.code;
            } else {
                ASSERT_NE(normal, 0xFFFF) << l.code << " id " << id;
                std::vector<int16_t> run = run_at(l, normal);
                EXPECT_FALSE(run.empty()) << l.code << " id " << id;
                EXPECT_EQ(placeholders(run), placeholders(run_at(source, source.string_variants[2 * id])))
                    << l.code << " id " << id;
                for (int16_t e : run)
                    if (e > 0) expect_row(l.piece_rects[e - 1], 0, id);
            }
            if (!large_required(id)) continue;
            ASSERT_NE(large, 0xFFFF) << l.code << " large id " << id;
            std::vector<int16_t> run = run_at(l, large);
            ASSERT_FALSE(run.empty()) << l.code << " large id " << id;
            if (id == 2) {
                ASSERT_EQ(run.size(), 1u) << l.code;
                const PieceRect &r = l.piece_rects[run[0] - 1];
                EXPECT_TRUE(r.w == 1 && r.h == 1 && r.ascent == 0) << l.code << ": the title's stand-in";
                continue;
            }
            EXPECT_EQ(placeholders(run), placeholders(run_at(l, normal))) << l.code << " large id " << id;
            for (int16_t e : run)
                if (e > 0) expect_row(l.piece_rects[e - 1], 1, id);
        }
        std::set<int> with_args;
        for (int id = 0; id < STRING_COUNT; id++)
            if (id != 2 && !placeholders(run_at(l, l.string_variants[2 * id])).empty()) with_args.insert(id);
        EXPECT_EQ(with_args, (std::set<int>{7, 9, 14, 21, 25, 26, 30})) << l.code;
        EXPECT_EQ(placeholders(run_at(l, l.string_variants[2 * 21])), (std::set<int>{1, 2})) << l.code;
        EXPECT_EQ(placeholders(run_at(l, l.string_variants[2 * 26])), (std::set<int>{1, 2})) << l.code;
    }
}

// Every piece a run names lies inside the atlas and apart from the others,
// so linear filtering never reads a neighbour.
TEST(LanguageBake, PiecesLieInsideTheAtlasWithoutOverlap) {
    for (const LanguageRecord &l : language_table) {
        int atlas_h = png_header(l.piece_atlas, l.piece_atlas_size).h;
        // The number of pieces is taken as the highest entry in the runs. Placeholders are
        // negative and so cannot raise it.
        int pieces = 0;
        for (int i = 0; i < 2 * STRING_COUNT; i++)
            if (l.string_variants[i] != 0xFFFF)
                for (int16_t e : run_at(l, l.string_variants[i])) pieces = std::max(pieces, (int)e);
        ASSERT_GT(pieces, 0) << l.code;
        for (int n = 0; n < pieces; n++) {
            const PieceRect &r = l.piece_rects[n];
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.x + r.w <= 4096 && r.y + r.h <= atlas_h)
                << l.code << " piece " << n + 1 << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
            // The title's piece, 1 high, has no margins. The others need at least 8 on both sides,
            // and the second check leaves at least one column between them for the text.
            if (r.h != 1) {
                EXPECT_TRUE(r.margin_left >= 8 && r.margin_right >= 8) << l.code << " piece " << n + 1 << ": margins "
                                                                      << r.margin_left << ", " << r.margin_right;
                EXPECT_GT(r.w, r.margin_left + r.margin_right) << l.code << " piece " << n + 1 << ": margins and text";
            }
            for (int m = 0; m < n; m++) {
                const PieceRect &o = l.piece_rects[m];
                // Two pieces are apart if one ends where the other begins or earlier, on either
                // axis. Touching is allowed: a piece at x 0 with width 10 is apart from one at x
                // 10.
                bool apart = r.x + r.w <= o.x || o.x + o.w <= r.x || r.y + r.h <= o.y || o.y + o.h <= r.y;
                EXPECT_TRUE(apart) << l.code << ": pieces " << m + 1 << " and " << n + 1 << " overlap";
            }
        }
    }
}

// Words and numbers are one type: a sentence of the scripts the glyph font
// covers is as wide as a piece as it would be in glyph text, up to the
// rounding of each glyph's width and the pieces' kerning, in both sizes.
TEST(LanguageBake, PiecesAreSetInTheGlyphFontsType) {
    int compared = 0;
    for (const LanguageRecord &l : language_table) {
        if (l.right_to_left || !strcmp(l.code, "hi") || !strcmp(l.code, "bn") || !strcmp(l.code, "th") ||
            !strcmp(l.code, "ko") || !strcmp(l.code, "ja") || !strcmp(l.code, "zh"))
            continue;
        // Starts at 3 to leave out the greeting, which is Ukrainian in each language, the
        // language's own name and the title.
        for (int id = 3; id < STRING_COUNT; id++)
            for (int large = 0; large < 2; large++) {
                if (l.string_variants[2 * id + large] == 0xFFFF) continue;
                std::vector<int16_t> run = run_at(l, l.string_variants[2 * id + large]);
                // Only a run of one piece holds the whole sentence; with a placeholder or several
                // pieces its width could not be compared with the full string.
                if (run.size() != 1 || run[0] < 0) continue;
                int chars = 0;
                // Counts characters, not bytes, by passing over UTF-8 continuation bytes, so ș
                // adds 1 although it takes 2 bytes.
                for (const char *p = l.strings[id]; *p; p++) chars += ((unsigned char)*p & 0xC0) != 0x80;
                const PieceRect &r = l.piece_rects[run[0] - 1];
                // The margins are not part of the text, and two atlas pixels make one unit of
                // glyph text: a width of 120 with margins of 10 gives 50.
                float piece = (r.w - r.margin_left - r.margin_right) * 0.5f;
                float glyphs = (float)(measure_glyph_text(l.strings[id], large) - 5);
                EXPECT_NEAR(piece, glyphs, 0.5f * chars + 1.0f) << l.code << " id " << id << (large ? " large" : "");
                compared++;
            }
    }
    // So many cases are skipped above that the loop could end up comparing nothing and still pass;
    // this lower bound prevents that.
    EXPECT_GT(compared, 2000);
}

// No letter is cut by its piece: the first and last rows and columns of
// every piece are free of ink, in every language and both sizes (the tall
// stacks of Urdu, the bolder strokes of Arabic, the swashes and matras that
// reach past their advance, and the marks of ő, ș and ț included).
TEST(LanguageBake, NoPieceCutsItsLettersAtAnyEdge) {
    for (const LanguageRecord &l : language_table) {
        int w, h, n;
        // The final 2 asks stb_image for grey and alpha, two bytes per pixel, whatever the file
        // holds. The buffer must be released with stbi_image_free at the end of each round.
        unsigned char *px = stbi_load_from_memory(l.piece_atlas, l.piece_atlas_size, &w, &h, &n, 2);
        ASSERT_NE(px, nullptr) << l.code;
        auto alpha = [&](int x, int y) { return (int)px[((size_t)y * w + x) * 2 + 1]; };
        int pieces = 0, cut = 0;
        for (int i = 0; i < 2 * STRING_COUNT; i++)
            if (l.string_variants[i] != 0xFFFF)
                for (int16_t e : run_at(l, l.string_variants[i])) pieces = std::max(pieces, (int)e);
        for (int i = 0; i < pieces; i++) {
            const PieceRect &r = l.piece_rects[i];
            // Leaves out the title's 1 x 1 piece, and any piece reaching past the right or bottom
            // edge, whose pixels would be read outside the buffer.
            if (r.h == 1 || r.x + r.w > w || r.y + r.h > h) continue;
            int top = 0, bottom = 0, left = 0, right = 0;
            for (int x = r.x; x < r.x + r.w; x++) {
                top = std::max(top, alpha(x, r.y));
                bottom = std::max(bottom, alpha(x, r.y + r.h - 1));
            }
            for (int y = r.y; y < r.y + r.h; y++) {
                left = std::max(left, alpha(r.x, y));
                right = std::max(right, alpha(r.x + r.w - 1, y));
            }
            // cut rises for each piece with ink on an edge, but only the first five per language
            // are described. With 12 such pieces there are five messages, and the check after the
            // loop reports 12.
            if ((top || bottom || left || right) && cut++ < 5)
                ADD_FAILURE() << l.code << " piece " << i + 1 << ": ink " << top << " on its top row, " << bottom
                              << " on its bottom row, " << left << " on its left column, " << right
                              << " on its right column";
        }
        EXPECT_EQ(cut, 0) << l.code;
        stbi_image_free(px);
    }
}

// The Hebrew level label is written "{1}/{2}" in an isolate, as the bidi
// algorithm needs to show 3/50; its run, rightmost first, puts {2} right of
// the slash and {1} left of it. The Arabic scripts keep the written order.
TEST(LanguageBake, RightToLeftRunsFollowTheBidiAlgorithm) {
    const LanguageRecord &he = language_table[LANGUAGE_HE];
    EXPECT_STREQ(he.strings[STR_HUD_LEVEL], "שלב \u2066{1}/{2}\u2069");
    std::vector<int16_t> run = run_at(he, he.string_variants[2 * STR_HUD_LEVEL]);
    ASSERT_EQ(run.size(), 4u);
    EXPECT_GT(run[0], 0);
    EXPECT_EQ(run[1], -2);
    EXPECT_GT(run[2], 0);
    EXPECT_EQ(run[3], -1);
    for (int code : {LANGUAGE_AR, LANGUAGE_FA, LANGUAGE_UR}) {
        const LanguageRecord &l = language_table[code];
        std::vector<int16_t> level = run_at(l, l.string_variants[2 * STR_HUD_LEVEL]);
        std::vector<int16_t> args;
        for (int16_t e : level)
            if (e < 0) args.push_back(e);
        EXPECT_EQ(args, (std::vector<int16_t>{-1, -2})) << l.code;
    }
}
