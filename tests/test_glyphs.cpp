// Glyph font: UTF-8 decoding, lookup and fallback, measuring, drawing and
// the formatting ring.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "render/text_draw.h"
#include "render/textures.h"
#include "text/glyphs.h"
#include "tests/soft_target.h"

namespace {

TEST(Utf8, DecodesOneCharacterAtATime) {
    struct Case {
        const char *text;
        std::vector<int32_t> code_points;
        std::vector<int> lengths;
    } cases[] = {
        {"Az", {'A', 'z'}, {1, 1}},
        {"\xC3\x86" "b", {0xC6, 'b'}, {2, 1}},              // Æ
        {"\xE1\xBA\xA0", {0x1EA0}, {3}},                     // Ạ
        {"\xE2\x82\xAC", {0x20AC}, {3}},                     // € decodes, the font lacks it
        {"\xF0\x9F\x98\x80", {0x1F600}, {4}},                // emoji: one character, drawn as one '?'
        {"\xF4\x8F\xBF\xBF", {0x10FFFF}, {4}},               // the last code point
        {"\xDF\xBF\xE0\xA0\x80", {0x7FF, 0x800}, {2, 3}},  // the shortest forms at the edges
        // a byte that is not 10xxxxxx where one is expected: the bytes so far are one '?'
        {"\xC3\x41", {'?', 'A'}, {1, 1}},
        {"\xE2\x82" "A", {'?', 'A'}, {2, 1}},
        {"\xF0\x9F\x98" "A", {'?', 'A'}, {3, 1}},
        {"\xC3\xC3\x86", {'?', 0xC6}, {1, 2}},            // a new lead starts over
        {"\xC3", {'?'}, {1}},                               // cut short by the end
        {"\xE2\x82", {'?'}, {2}},
        // overlong forms, surrogates and values above U+10FFFF: one '?' each
        {"\xC0\x80x", {'?', 'x'}, {2, 1}},                  // 0 in two bytes
        {"\xC1\xBF", {'?'}, {2}},
        {"\xE0\x80\x80", {'?'}, {3}},
        {"\xE0\x9F\xBF", {'?'}, {3}},                        // U+07FF in three bytes
        {"\xF0\x8F\xBF\xBF", {'?'}, {4}},                   // U+FFFF in four bytes
        {"\xED\xA0\x80", {'?'}, {3}},                        // U+D800
        {"\xED\xBF\xBF", {'?'}, {3}},                        // U+DFFF
        {"\xED\x9F\xBF", {0xD7FF}, {3}},                     // just below them
        {"\xF4\x90\x80\x80", {'?'}, {4}},                   // U+110000
        {"\xF7\xBF\xBF\xBF", {'?'}, {4}},
        // bytes that start nothing
        {"\x80x", {'?', 'x'}, {1, 1}},                        // lone continuation byte
        {"\xBF\xBF", {'?', '?'}, {1, 1}},
        {"\xF8\x88\x80\x80\x80", {'?', '?', '?', '?', '?'}, {1, 1, 1, 1, 1}},
        {"\xFF", {'?'}, {1}},
    };
    for (const Case &c : cases) {
        const char *p = c.text;
        for (size_t i = 0; i < c.code_points.size(); i++) {
            const char *before = p;
            EXPECT_EQ(c.code_points[i], decode_utf8_char(&p)) << "text " << testing::PrintToString(c.text) << " #" << i;
            EXPECT_EQ(c.lengths[i], p - before) << "text " << testing::PrintToString(c.text) << " #" << i;
        }
        const char *end = p;
        EXPECT_EQ(0, decode_utf8_char(&p)) << "text " << testing::PrintToString(c.text);
        EXPECT_EQ(end, p) << "the end of the text is not passed";
    }
}

TEST(Utf8, PrefixEndsBetweenCharacters) {
    struct {
        const char *text;
        size_t max_bytes;
        size_t length;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRST", 15, 15},
        {"short", 15, 5},
        {"", 15, 0},
        {"ABCDEFGHIJKLMN\xC3\x86", 15, 14},           // Æ would end at byte 16
        {"ABCDEFGHIJKLM\xC3\x86x", 15, 15},           // it ends at 15
        {"ABCDEFGHIJKLM\xE2\x82\xAC", 15, 13},         // € from byte 14 to 16
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8", 15, 15},
        {"ABCDEFGHIJKL\xF0\x9F\x98\x80", 15, 12},
        {"ABCDEFGHIJKLMN\x80\x80", 15, 15},           // stray bytes are characters of one byte
        {"ABCDEFGHIJKLMN\xE2\x82", 15, 14},           // a cut-short sequence is one '?' of two bytes
    };
    for (auto &c : cases) EXPECT_EQ(utf8_prefix_bytes(c.text, c.max_bytes), c.length) << testing::PrintToString(c.text);
}

TEST(GlyphTable, CoversItsRangesInOrder) {
    static const int32_t RANGES[][2] = {{0x20, 0x7E},     {0xA1, 0x24F},    {0x384, 0x3CE},
                                        {0x400, 0x45F},   {0x490, 0x491},   {0x1EA0, 0x1EF9},
                                        {0x2013, 0x2013}, {0x2019, 0x2019}};
    // i runs on across the ranges, so the table must hold them back to back and in this order.
    // Each entry is checked both ways, from index to code point and back, and the final count
    // shows that nothing follows the last range.
    int i = 0;
    for (auto &r : RANGES)
        for (int32_t c = r[0]; c <= r[1]; c++, i++) {
            // Has to stop the test before the next line would read beyond the table.
            ASSERT_LT(i, GLYPH_COUNT);
            ASSERT_EQ(c, GLYPH_CODE_POINTS[i]);
            ASSERT_EQ(i, glyph_index(c));
        }
    EXPECT_EQ(GLYPH_COUNT, i);
    EXPECT_EQ('?', GLYPH_CODE_POINTS[FALLBACK_GLYPH]);
}

TEST(GlyphTable, MissingCodePointsFallBackToQuestionMark) {
    // Most of these lie right beside a range, such as 0x1F before 0x20 and 0x250 after 0x24F,
    // where a lookup that is off by one would show. The negative value and INT_MAX must not index
    // outside the table either.
    for (int32_t c : {0, 0x1F, 0x7F, 0xA0, 0x250, 0x383, 0x3CF, 0x48F, 0x492, 0x1E9F, 0x1EFA, 0x2014,
                      0x20AC, 0x1F600, -5, INT_MAX})
        EXPECT_EQ(FALLBACK_GLYPH, glyph_index(c)) << c;
}

TEST(GlyphTable, CellsFitTheAtlasesAndWidthsStayInRange) {
    struct {
        const int16_t *x, *y, *w;
        int atlas_w, atlas_h, cell_h, min_w, max_w, space;
    } sizes[] = {
        {SMALL_GLYPH_X, SMALL_GLYPH_Y, SMALL_GLYPH_W, 4096, 448, 56, 6, 34, 12},
        {LARGE_GLYPH_X, LARGE_GLYPH_Y, LARGE_GLYPH_W, 4096, 1128, 94, 6, 58, 15},
    };
    for (auto &s : sizes) {
        EXPECT_EQ(s.space, s.w[0]);
        for (int i = 0; i < GLYPH_COUNT; i++) {
            ASSERT_GE(s.w[i], s.min_w) << i;
            ASSERT_LE(s.w[i], s.max_w) << i;
            ASSERT_GE(s.x[i], 0);
            ASSERT_LE(s.x[i] + 2 * s.w[i], s.atlas_w) << i;
            ASSERT_EQ(0, s.y[i] % s.cell_h) << i;
            ASSERT_LE(s.y[i] + s.cell_h, s.atlas_h) << i;
            if (i > 0 && s.y[i] == s.y[i - 1]) {
                ASSERT_EQ(s.x[i - 1] + 2 * s.w[i - 1], s.x[i]) << "packed edge to edge";
            }
        }
    }
}

TEST(GlyphText, Measures) {
    const int q_small = SMALL_GLYPH_W[FALLBACK_GLYPH], q_large = LARGE_GLYPH_W[FALLBACK_GLYPH];
    struct {
        const char *text;
        int large;
        int32_t width;
    } cases[] = {
        {"", 0, 5},
        {"", 1, 5},
        {"A", 0, 19},
        {"AA", 0, 33},
        {" ", 0, 12},
        {" ", 1, 15},
        {"\xE2\x82\xAC", 0, q_small},                      // euro as '?'
        {"\xF0\x9F\x98\x80", 0, q_small},                  // emoji as one '?'
        {"\xF0\x9F\x98\x80", 1, q_large},
        {"\xED\xA0\x80\xFF", 0, 5 + 2 * (q_small - 5)},    // a surrogate and a stray byte
        {"A\xC3", 0, 19 + q_small - 5},                     // lone lead at the end
    };
    for (auto &c : cases)
        EXPECT_EQ(c.width, measure_glyph_text(c.text, c.large)) << testing::PrintToString(c.text) << " large " << c.large;
    const int w = LARGE_GLYPH_W[glyph_index(0x416)];
    EXPECT_EQ(w, measure_glyph_text("\xD0\x96", 1)) << "a single glyph measures its W";
}

// The large glyph text is the small one enlarged, its letters no further
// apart for their size: a score or a key name does not spread.
TEST(GlyphText, LargeTextIsNotSpreadWiderThanTheSmall) {
    for (const char *text : {"12500", "Enter", "0123456789", "WASD"}) {
        float small = (float)(measure_glyph_text(text, 0) - 5), large = (float)(measure_glyph_text(text, 1) - 5);
        EXPECT_LE(large, small * (float)LARGE_GLYPH_HEIGHT / (float)SMALL_GLYPH_HEIGHT) << text;
    }
}

TEST(FormatRing, FormatsIntoSixteenSlots) {
    EXPECT_STREQ("-7", format_number(-7));
    EXPECT_STREQ("0", format_number(0));
    EXPECT_STREQ("-2147483648", format_number(INT_MIN));
    // A reference is the byte 1 followed by the number in decimal. The literal is split because a
    // hex escape would otherwise take the digit as part of itself.
    EXPECT_STREQ("\x01" "1", format_string_ref(1));
    // Four bytes cover the marker, both digits and the terminator.
    EXPECT_EQ(0, memcmp(format_string_ref(81), "\x01" "81", 4));

    const char *first = format_number(1111);
    // Copies the texts into strings, since the pointers themselves are only good until their slots
    // come round again.
    std::string kept[FORMAT_RING_SLOTS - 1];
    for (int i = 0; i < FORMAT_RING_SLOTS - 1; i++) kept[i] = format_number(i);
    EXPECT_STREQ("1111", first) << "valid through 15 further texts";
    const char *seventeenth = format_number(42);
    // After the first text and 15 more, the next takes the first one's slot and overwrites it, so
    // a pointer must not be kept longer than that. Where in the ring the test begins makes no
    // difference.
    EXPECT_EQ(first, seventeenth);
    EXPECT_STREQ("42", first);
}

class GlyphDrawTest : public ::testing::Test {
  protected:
    static SDL_Surface *surface;
    static SDL_Renderer *soft;
    static SDL_Texture *small;

    static void SetUpTestSuite() {
        soft = soft_renderer_on_new_surface(&surface);
        renderer = soft;
        small = texture_from_image(SMALL_GLYPHS_PNG, SMALL_GLYPHS_PNG_LENGTH);
    }

    // Points the globals at this suite's renderer and atlas again and clears to black, so that any
    // colour found afterwards comes from the test's own drawing.
    void SetUp() override {
        renderer = soft;
        small_glyph_texture = small;
        SDL_SetRenderDrawColor(soft, 0, 0, 0, 255);
        SDL_RenderClear(soft);
    }

    // columns that received any ink, in [x0, x1)
    static int first_ink_column(int x0, int x1, int y0, int y1, bool from_right) {
        // SDL queues its drawing commands, so without the flush the surface could still lack the
        // text.
        SDL_RenderFlush(soft);
        for (int k = 0; k < x1 - x0; k++) {
            int x = from_right ? x1 - 1 - k : x0 + k;
            for (int y = y0; y < y1; y++) {
                uint32_t v;
                // The pitch counts bytes, not pixels, so a row is found with it and the column
                // with 4 bytes per pixel.
                memcpy(&v, (const uint8_t *)surface->pixels + (size_t)y * surface->pitch + (size_t)x * 4, 4);
                // Leaves out the alpha byte, which is set even on the black background.
                if (v & 0xFFFFFF) return x;
            }
        }
        return -1;
    }
};
SDL_Surface *GlyphDrawTest::surface;
SDL_Renderer *GlyphDrawTest::soft;
SDL_Texture *GlyphDrawTest::small;

TEST_F(GlyphDrawTest, EmptyTextDrawsNothing) {
    // The width of an empty text is still the 5 it measures, though not one pixel is touched.
    EXPECT_EQ(5, draw_glyph_text("", 0, ALIGN_LEFT, 0xFFFFFFFFu, 100, 100, 1.0f));
    EXPECT_EQ(-1, first_ink_column(0, 1000, 0, 736, false));
}

TEST_F(GlyphDrawTest, ReturnsTheScaledWidthTruncated) {
    EXPECT_EQ(33, draw_glyph_text_at("AA", 10, 10, 0, ALIGN_LEFT, 0xFFFFFFFFu));
    EXPECT_EQ(49, draw_glyph_text("AA", 0, ALIGN_LEFT, 0xFFFFFFFFu, 10, 60, 1.5f));  // 49.5
    EXPECT_EQ(9, draw_glyph_text("A", 0, ALIGN_CENTRE, 0xFFFFFFFFu, 300, 60, 0.5f));  // 9.5
}

TEST_F(GlyphDrawTest, AlignmentPlacesTheCells) {
    // "AA" is 33 px wide at scale 1: its cells span [x, x + 33) for left
    // alignment and end exactly at x for right alignment
    draw_glyph_text("AA", 0, ALIGN_RIGHT, 0xFFFFFFFFu, 500.0f, 100.0f, 1.0f);
    int right = first_ink_column(400, 600, 100, 128, true);
    EXPECT_LT(right, 500);
    // The ink may end a little before the cell does, so up to ten pixels of blank edge are
    // accepted.
    EXPECT_GE(right, 490);
    // Without clearing, the ink of the previous draw would be found again and the comparison would
    // pass whatever the next draw did.
    SDL_RenderClear(soft);
    draw_glyph_text("AA", 0, ALIGN_LEFT, 0xFFFFFFFFu, 467.0f, 100.0f, 1.0f);
    EXPECT_EQ(right, first_ink_column(400, 600, 100, 128, true)) << "right alignment = left at x - width";
    SDL_RenderClear(soft);
    // Half of 33 is 16.5, and 483.5 - 16.5 gives the same left edge of 467 as above.
    draw_glyph_text("AA", 0, ALIGN_CENTRE, 0xFFFFFFFFu, 483.5f, 100.0f, 1.0f);
    EXPECT_EQ(right, first_ink_column(400, 600, 100, 128, true)) << "centre = left at x - width / 2";
}

TEST_F(GlyphDrawTest, ColourModulatesTheGlyphs) {
    draw_glyph_text("H", 0, ALIGN_LEFT, 0xFF0000FFu, 100.0f, 100.0f, 2.0f);  // opaque red
    EXPECT_EQ("255 0 0 255", modulation_of(small_glyph_texture));
    SDL_RenderFlush(soft);
    // the stem of the H: white glyph pixels turned red
    int reds = 0, others = 0;
    for (int y = 100; y < 156; y++)
        for (int x = 100; x < 160; x++) {
            uint32_t v;
            memcpy(&v, (const uint8_t *)surface->pixels + (size_t)y * surface->pitch + (size_t)x * 4, 4);
            int pr = v >> 16 & 255, pg = v >> 8 & 255, pb = v & 255;
            if (pr > 200 && pg < 30 && pb < 30) reds++;
            if (pg > 60 || pb > 60) others++;
        }
    EXPECT_GT(reds, 100);
    EXPECT_EQ(0, others);
}

}  // namespace
