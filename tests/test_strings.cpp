// Localized strings on SDL's software renderer. The piece atlas is swapped
// for one in which every piece rectangle is a solid block of its own colour,
// so where each piece lands can be read straight off the surface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game/game.h"
#include "render/hud_layout.h"
#include "render/render.h"
#include "render/text_draw.h"
#include "render/textures.h"
#include "text/glyphs.h"
#include "text/language.h"
#include "text/strings.h"
#include "tests/soft_target.h"

#include <stb/stb_image.h>

namespace {

enum { EN = 5, HU = 15, HE = 20, AR = 21, UR = 23, HI = 24, ID = 28, ZH = 31, W = 1000, H = 736 };
const uint32_t WHITE = 0xFFFFFFFF;

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom exclusive
    bool empty() const { return right < 0; }
};

int atlas_height(const LanguageRecord &l) {
    const uint8_t *b = l.piece_atlas + 20;
    return (int)((uint32_t)b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3]);
}

int logo_width(const LanguageRecord &l) {
    const uint8_t *b = l.logo_image + 16;
    return (int)((uint32_t)b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3]);
}

uint32_t piece_colour(int piece) {
    return 0xFF000000u | (uint32_t)(60 + piece * 37 % 190) << 16 | (uint32_t)(50 + piece * 53 % 200) << 8 |
           (uint32_t)(40 + piece * 71 % 210);
}

// first entry of a string's run
int first_piece(int language, int id, int large) {
    const LanguageRecord &l = language_table[language];
    uint16_t start = l.string_variants[2 * id + large];
    for (int i = 0; l.piece_sequences[start + i] != 0; i++)
        if (l.piece_sequences[start + i] > 0) return l.piece_sequences[start + i] - 1;
    return -1;
}

class StringsTest : public ::testing::Test {
  protected:
    static SDL_Surface *surface;
    static SDL_Renderer *soft;

    static void SetUpTestSuite() {
        soft = soft_renderer_on_new_surface(&surface);
        create_textures(soft);
        forget_textures();
    }

    // the string textures belong to the renderer they were made with
    static void forget_textures() {
        piece_texture = nullptr;
        piece_texture_language = -1;
        logo_texture = nullptr;
        logo_texture_language = -1;
    }

    static void TearDownTestSuite() {
        forget_language_ahead();
        destroy_image_texture(&piece_texture);
        destroy_image_texture(&logo_texture);
        forget_textures();
        set_language(LANGUAGE_FALLBACK);
    }

    void SetUp() override {
        renderer = soft;
        clear();
    }

    void clear() {
        SDL_SetRenderDrawColor(soft, 0, 0, 0, 255);
        SDL_RenderClear(soft);
    }

    uint32_t pixel(int x, int y) const {
        return ((const uint32_t *)((const uint8_t *)surface->pixels + y * surface->pitch))[x] | 0xFF000000u;
    }

    Box box_of(uint32_t colour) const {
        SDL_RenderFlush(soft);
        Box b;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (pixel(x, y) == colour) {
                    b.left = std::min(b.left, x);
                    b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x + 1);
                    b.bottom = std::max(b.bottom, y + 1);
                }
        return b;
    }

    bool blank() const {
        SDL_RenderFlush(soft);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (pixel(x, y) != 0xFF000000u) return false;
        return true;
    }

    // the language in use with its atlas replaced by coloured blocks
    void use_blocks(int language) {
        set_language((uint32_t)language);
        const LanguageRecord &l = language_table[language];
        int h = atlas_height(l);
        std::vector<uint32_t> px((size_t)4096 * h, 0);
        int pieces = 0;
        for (int i = 0; i < 2 * STRING_COUNT; i++)
            for (uint16_t s = l.string_variants[i]; s != 0xFFFF && l.piece_sequences[s] != 0; s++)
                pieces = std::max(pieces, (int)l.piece_sequences[s]);
        for (int n = 0; n < pieces; n++) {
            const PieceRect &r = l.piece_rects[n];
            for (int y = r.y; y < r.y + r.h; y++)
                for (int x = r.x; x < r.x + r.w; x++) px[(size_t)y * 4096 + x] = piece_colour(n);
        }
        destroy_image_texture(&piece_texture);
        piece_texture = SDL_CreateTexture(soft, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4096, h);
        SDL_UpdateTexture(piece_texture, nullptr, px.data(), 4096 * 4);
        SDL_SetTextureBlendMode(piece_texture, SDL_BLENDMODE_BLEND);
        piece_texture_language = language;
    }

    float natural_width(int id, int large, const char *arg = nullptr) {
        LayoutItem items[MAX_LAYOUT_ITEMS];
        float width, scale;
        const char *args[1] = {arg};
        layout_string((StringId)id, large, args, 1, items, &width, &scale);
        return width;
    }
};

SDL_Surface *StringsTest::surface = nullptr;
SDL_Renderer *StringsTest::soft = nullptr;

}  // namespace

// A string of one piece is as wide as its piece without the margins, at
// half the atlas size; a large draw of a string without large pieces takes
// the normal piece at 17/9. The last four have margins grown round ink that
// reaches past the text's advance.
TEST_F(StringsTest, SinglePieceWidthsComeFromTheTables) {
    struct {
        int language, id, large;
        bool upscaled;
    } cases[] = {
        {EN, 10, 0, false}, {EN, 10, 1, false}, {AR, 16, 0, false}, {ZH, 40, 1, false},
        {HI, 31, 1, true},  {EN, 31, 1, true},  {HE, 3, 1, true},   {EN, 1, 0, false},
        {ID, 16, 1, false}, {HU, 27, 1, false}, {UR, 17, 0, false}, {UR, 48, 1, false},
    };
    for (auto &c : cases) {
        set_language((uint32_t)c.language);
        const LanguageRecord &l = language_table[c.language];
        LayoutItem items[MAX_LAYOUT_ITEMS];
        float width, scale;
        int n = layout_string((StringId)c.id, c.large, nullptr, 0, items, &width, &scale);
        ASSERT_EQ(n, 1) << l.code << " " << c.id;
        int piece = first_piece(c.language, c.id, c.upscaled ? 0 : c.large);
        EXPECT_EQ(items[0].piece, piece);
        EXPECT_EQ(items[0].text, nullptr);
        EXPECT_EQ(items[0].nested, -1);
        float p = c.upscaled ? UPSCALE_FACTOR : 1.0f;
        EXPECT_EQ(scale, p) << l.code << " " << c.id;
        const PieceRect &r = l.piece_rects[piece];
        EXPECT_EQ(width, (float)(r.w - r.margin_left - r.margin_right) * 0.5f * p) << l.code << " " << c.id;
    }
    EXPECT_EQ(UPSCALE_FACTOR, 17.0f / 9.0f);
}

TEST_F(StringsTest, CentredStringSpansItsWidthAroundX) {
    use_blocks(EN);
    int piece = first_piece(EN, 10, 0);
    float w = natural_width(10, 0);
    EXPECT_EQ(draw_string(STR_PRESS_ENTER, 500, 300, 0, ALIGN_CENTRE, WHITE), (int)w);
    Box b = box_of(piece_colour(piece));
    // the block carries the 8 atlas px (4 logical) margins on both sides
    const PieceRect &r = language_table[EN].piece_rects[piece];
    ASSERT_TRUE(r.margin_left == 8 && r.margin_right == 8);
    EXPECT_NEAR(b.left, 500.0f - 0.5f * w - 4.0f, 1.0f);
    EXPECT_NEAR(b.right, 500.0f + 0.5f * w + 4.0f, 1.0f);
    // 68 atlas px high, the baseline (44 down) 20 below y
    EXPECT_NEAR(b.top, 300 + 20 - 22, 1.0f);
    EXPECT_NEAR(b.bottom, 300 + 20 - 22 + 34, 1.0f);
}

// Too wide a string shrinks about its anchor and moves down by half the
// height it lost; a maximum width of 0 never shrinks.
TEST_F(StringsTest, ShrunkStringKeepsItsAnchorAndCentresVertically) {
    struct {
        int id, large, max_width, align, x, y;
    } cases[] = {
        {19, 0, 300, ALIGN_CENTRE, 500, 300},
        {19, 0, 420, ALIGN_LEFT, 40, 200},
        {28, 1, 360, ALIGN_RIGHT, 900, 400},
    };
    use_blocks(EN);
    for (auto &c : cases) {
        clear();
        float w = natural_width(c.id, c.large);
        ASSERT_GT(w, (float)c.max_width);
        float s = (float)c.max_width / w;
        int drawn = draw_string_fit((StringId)c.id, c.x, c.y, c.large, c.align, WHITE, c.max_width);
        EXPECT_EQ(drawn, (int)(w * s)) << c.id;
        float left = c.align == ALIGN_LEFT ? (float)c.x : c.align == ALIGN_RIGHT ? c.x - w * s : c.x - 0.5f * w * s;
        float y = (float)c.y + (1.0f - s) * (c.large ? 17.0f : 9.0f);
        float half = 0.5f * s;
        const PieceRect &r = language_table[EN].piece_rects[first_piece(EN, c.id, c.large)];
        Box b = box_of(piece_colour(first_piece(EN, c.id, c.large)));
        EXPECT_NEAR(b.left, left - r.margin_left * half, 1.0f) << c.id;
        // the renderer cuts position and size to whole pixels one by one
        EXPECT_NEAR(b.right, left - r.margin_left * half + r.w * half, 2.0f) << c.id;
        float baseline = y + (c.large ? 35.0f : 20.0f) * s;
        EXPECT_NEAR(b.top, baseline - r.ascent * half, 1.0f) << c.id;
        EXPECT_NEAR(b.bottom, baseline - r.ascent * half + r.h * half, 2.0f) << c.id;
    }
    clear();
    float w = natural_width(19, 0);
    EXPECT_EQ(draw_string_fit(STR_FINALE_TEXT, 10, 300, 0, ALIGN_LEFT, WHITE, 0), (int)w);
    EXPECT_EQ(draw_string_fit(STR_FINALE_TEXT, 10, 300, 0, ALIGN_LEFT, WHITE, -5), (int)w);
}

TEST_F(StringsTest, LargeDrawWithoutLargePieceScalesTheNormalOne) {
    use_blocks(EN);
    int piece = first_piece(EN, 31, 0);
    const PieceRect &r = language_table[EN].piece_rects[piece];
    float w = (float)(r.w - r.margin_left - r.margin_right) * 0.5f * UPSCALE_FACTOR;
    EXPECT_EQ(draw_string(STR_HELP_CALL, 100, 300, 1, ALIGN_LEFT, WHITE), (int)w);
    Box b = box_of(piece_colour(piece));
    float half = UPSCALE_FACTOR * 0.5f;
    EXPECT_NEAR(b.left, 100.0f - r.margin_left * half, 1.0f);
    EXPECT_NEAR(b.right - b.left, r.w * half, 1.0f);
    EXPECT_NEAR(b.top, 300.0f + 35.0f - 44.0f * half, 1.0f);
    EXPECT_NEAR(b.bottom - b.top, 68.0f * half, 1.0f);
}

// Where a letter reaches past its advance the piece's margin is wider on
// that side, and the block grows outward by just that margin: the advance,
// and so the text, stays where the alignment puts it, in both directions.
TEST_F(StringsTest, WiderMarginsGrowThePieceOutwardOnly) {
    struct {
        int language, id, large, align, x;
        bool wide_left;  // else the right margin is the grown one
    } cases[] = {
        {ID, 16, 1, ALIGN_LEFT, 100, true},    // the tail of J
        {HU, 27, 1, ALIGN_CENTRE, 500, true},  // J again, with ő
        {AR, 48, 1, ALIGN_RIGHT, 900, true},   // the last letter's tail, at the left end
        {UR, 17, 0, ALIGN_RIGHT, 900, false},  // the first letter's stroke, at the right end
        {UR, 48, 1, ALIGN_CENTRE, 500, true},
        {HI, 10, 1, ALIGN_LEFT, 40, false},    // a matra at the end
    };
    for (auto &c : cases) {
        use_blocks(c.language);
        clear();
        const LanguageRecord &l = language_table[c.language];
        int piece = first_piece(c.language, c.id, c.large);
        const PieceRect &r = l.piece_rects[piece];
        ASSERT_GT(c.wide_left ? r.margin_left : r.margin_right, 8) << l.code << " " << c.id;
        EXPECT_GE(std::min(r.margin_left, r.margin_right), 8) << l.code << " " << c.id;
        float w = natural_width(c.id, c.large);
        ASSERT_EQ(w, (float)(r.w - r.margin_left - r.margin_right) * 0.5f) << l.code << " " << c.id;
        EXPECT_EQ(draw_string((StringId)c.id, c.x, 300, c.large, c.align, WHITE), (int)w) << l.code << " " << c.id;
        float left = c.align == ALIGN_LEFT ? (float)c.x : c.align == ALIGN_RIGHT ? c.x - w : c.x - 0.5f * w;
        Box b = box_of(piece_colour(piece));
        EXPECT_NEAR(b.left, left - 0.5f * r.margin_left, 1.0f) << l.code << " " << c.id;
        EXPECT_NEAR(b.right, left + w + 0.5f * r.margin_right, 1.0f) << l.code << " " << c.id;
    }
}

// Left to right the first piece starts at the cursor; right to left it ends
// there, and what follows it in the run stands to its left.
TEST_F(StringsTest, DirectionDecidesWhereTheFirstPieceGoes) {
    use_blocks(HE);
    int piece = first_piece(HE, 9, 0);
    const char *number = format_number(7);
    float w = natural_width(9, 0, number);
    EXPECT_EQ(draw_string(STR_TABLE_LEVEL, 900, 300, 0, ALIGN_RIGHT, WHITE, {number}), (int)w);
    Box b = box_of(piece_colour(piece));
    EXPECT_NEAR(b.right, 900 + 4, 1.0f);
    SDL_RenderFlush(soft);
    bool glyphs_left = false;
    for (int x = b.left - 30; x < b.left && !glyphs_left; x++)
        for (int y = 300; y < 330 && !glyphs_left; y++) glyphs_left = pixel(x, y) != 0xFF000000u;
    EXPECT_TRUE(glyphs_left) << "the number stands left of the piece";

    clear();
    use_blocks(EN);
    piece = first_piece(EN, 9, 0);
    draw_string(STR_TABLE_LEVEL, 100, 300, 0, ALIGN_LEFT, WHITE, {number});
    b = box_of(piece_colour(piece));
    EXPECT_NEAR(b.left, 100 - 4, 1.0f);
    SDL_RenderFlush(soft);
    bool glyphs_right = false;
    for (int x = b.right; x < b.right + 30 && !glyphs_right; x++)
        for (int y = 300; y < 330 && !glyphs_right; y++) glyphs_right = pixel(x, y) != 0xFF000000u;
    EXPECT_TRUE(glyphs_right) << "the number stands right of the piece";
}

// A string reference draws the named string from the atlas in place of the
// placeholder: in Hebrew the language's name stands left of "L: ...".
TEST_F(StringsTest, NestedStringStandsInForItsPlaceholder) {
    for (int language : {EN, HE}) {
        clear();
        use_blocks(language);
        const char *ref = format_string_ref(1);
        const char *args[1] = {ref};
        LayoutItem items[MAX_LAYOUT_ITEMS];
        float width, scale;
        ASSERT_EQ(layout_string(7, 0, args, 1, items, &width, &scale), 2);
        EXPECT_EQ(items[0].piece, first_piece(language, 7, 0));
        EXPECT_EQ(items[1].nested, 1);
        EXPECT_EQ(items[1].text, nullptr);
        EXPECT_EQ(items[1].width, natural_width(1, 0));
        EXPECT_EQ(width, items[0].width + items[1].width);

        draw_string(STR_HELP_LANGUAGE, 200, 300, 0, ALIGN_LEFT, WHITE, {ref});
        Box label = box_of(piece_colour(items[0].piece)), name = box_of(piece_colour(first_piece(language, 1, 0)));
        ASSERT_FALSE(label.empty() || name.empty());
        if (language == EN) {
            EXPECT_NEAR(label.left, 200 - 4, 1.0f);
            EXPECT_NEAR(name.right, 200 + width + 4, 1.0f);
        } else {
            EXPECT_NEAR(name.left, 200 - 4, 1.0f);
            EXPECT_NEAR(label.right, 200 + width + 4, 1.0f);
        }
    }
}

// A glyph argument counts its glyph text less the overlap the pieces
// already leave; a missing or null one is empty text.
TEST_F(StringsTest, GlyphArgumentsAddTheirNarrowedWidth) {
    set_language(EN);
    struct {
        int id, large;
        const char *arg;
        int adjust;
    } cases[] = {
        {14, 0, "12345", 4}, {14, 1, "12345", 6}, {25, 0, nullptr, 4}, {25, 1, "", 6}, {9, 0, "7", 4},
    };
    for (auto &c : cases) {
        const char *args[1] = {c.arg};
        LayoutItem items[MAX_LAYOUT_ITEMS];
        float width, scale;
        int n = layout_string((StringId)c.id, c.large, args, 1, items, &width, &scale);
        ASSERT_EQ(n, 2) << c.id;
        int k = items[0].piece < 0 ? 0 : 1;  // en puts the number first in 14, last in 9 and 25
        ASSERT_NE(items[k].text, nullptr);
        EXPECT_STREQ(items[k].text, c.arg ? c.arg : "");
        float glyphs = (float)(measure_glyph_text(c.arg ? c.arg : "", c.large) - c.adjust);
        EXPECT_EQ(items[k].width, glyphs) << c.id;
        EXPECT_EQ(width, items[0].width + items[1].width) << c.id;
    }
    // no arguments at all lay out as empty text too
    LayoutItem items[MAX_LAYOUT_ITEMS];
    float width, scale;
    ASSERT_EQ(layout_string(21, 0, nullptr, 0, items, &width, &scale), 4);
    EXPECT_STREQ(items[1].text, "");
    EXPECT_STREQ(items[3].text, "");
}

// In Chinese, Japanese, Korean and Thai a number filled in is drawn from
// the language's own digit pieces, in both sizes; a text that is not digits
// alone (a minus sign, an empty text) stays glyph text. The drawing puts
// the digits where the layout has them.
TEST_F(StringsTest, NumbersOfCjkAndThaiComeFromTheirDigitPieces) {
    for (int language : {LANGUAGE_TH, LANGUAGE_KO, LANGUAGE_JA, LANGUAGE_ZH}) {
        set_language((uint32_t)language);
        const LanguageRecord &l = language_table[language];
        ASSERT_NE(l.digit_pieces, nullptr) << l.code;
        struct {
            int large;
            const char *arg;
            bool digits;
        } cases[] = {{0, "12500", true}, {1, "12500", true}, {0, "-7", false}, {0, "", false}, {0, "7a", false}};
        for (auto &c : cases) {
            const char *args[1] = {c.arg};
            LayoutItem items[MAX_LAYOUT_ITEMS];
            float width, scale;
            int n = layout_string(STR_POINTS, c.large, args, 1, items, &width, &scale);
            int k = 0;
            while (k < n && items[k].piece >= 0) k++;
            ASSERT_LT(k, n) << l.code;
            EXPECT_EQ(items[k].digits != 0, c.digits) << l.code << " " << c.arg;
            float expected = (float)(measure_glyph_text(c.arg, c.large) - (c.large ? 6 : 4));
            if (c.digits) {
                expected = 0.0f;
                for (const char *d = c.arg; *d; d++) {
                    const PieceRect &r = l.piece_rects[l.digit_pieces[(c.large ? 10 : 0) + (*d - '0')] - 1];
                    EXPECT_EQ(r.h, c.large ? 116 : 68) << l.code;
                    expected += (float)(r.w - r.margin_left - r.margin_right) * 0.5f;
                }
            }
            EXPECT_FLOAT_EQ(items[k].width, expected) << l.code << " " << c.arg;
        }
        // drawn: ink where the layout puts the number, left of the rest in these languages
        clear();
        int w = draw_string(STR_POINTS, 100, 100, 0, ALIGN_LEFT, WHITE, {format_number(12500)});
        SDL_RenderFlush(soft);
        EXPECT_GT(w, 0) << l.code;
        int inked = 0;
        for (int y = 100; y < 134; y++)
            for (int x = 100; x < 140; x++) inked += pixel(x, y) != 0xFF000000u;
        EXPECT_GT(inked, 20) << l.code;
    }
    for (int language : {LANGUAGE_EN, LANGUAGE_UR, LANGUAGE_HI})
        EXPECT_EQ(language_table[language].digit_pieces, nullptr) << language_code(language);
}

// The drawn string reads only the texts it is given: a short list leaves the
// missing placeholders empty, texts beyond the placeholders are not drawn.
TEST_F(StringsTest, ArgumentListIsCounted) {
    set_language(EN);
    const char *three = format_number(3);
    const char *both[2] = {three, ""};
    LayoutItem items[MAX_LAYOUT_ITEMS];
    float width, scale;
    layout_string(STR_HUD_LEVEL, 0, both, 2, items, &width, &scale);
    EXPECT_EQ(draw_string(STR_HUD_LEVEL, 400, 4, 0, ALIGN_CENTRE, WHITE, {three}), (int)width);
    EXPECT_EQ(draw_string(STR_HUD_LEVEL, 400, 4, 0, ALIGN_CENTRE, WHITE, {}), (int)natural_width(STR_HUD_LEVEL, 0));

    int plain = draw_string(STR_PAUSE, 500, 300, 1, ALIGN_CENTRE, WHITE);
    EXPECT_EQ(draw_string(STR_PAUSE, 500, 300, 1, ALIGN_CENTRE, WHITE, {three, three, three, three, three, three}),
              plain);
}

TEST_F(StringsTest, IdAboveTheTableDrawsNothing) {
    set_language(EN);
    EXPECT_EQ(draw_string(82, 500, 300, 0, ALIGN_CENTRE, WHITE), 0);
    EXPECT_EQ(draw_string_fit(4000000000u, 500, 300, 1, ALIGN_LEFT, WHITE, 100), 0);
    LayoutItem items[MAX_LAYOUT_ITEMS];
    float width = -1, scale;
    EXPECT_EQ(layout_string(82, 0, nullptr, 0, items, &width, &scale), 0);
    EXPECT_EQ(width, 0.0f);
    EXPECT_TRUE(blank());
}

// true when piece_texture holds the RGBA decode of the language's atlas
bool atlas_is_rgba_decode(int language) {
    const LanguageRecord &l = language_table[language];
    int w, h, c;
    unsigned char *rgba = stbi_load_from_memory(l.piece_atlas, l.piece_atlas_size, &w, &h, &c, 4);
    void *pixels;
    int pitch, tw = 0, th = 0;
    bool same = rgba && piece_texture && SDL_QueryTexture(piece_texture, nullptr, nullptr, &tw, &th) == 0 &&
                tw == w && th == h && SDL_LockTexture(piece_texture, nullptr, &pixels, &pitch) == 0;
    for (int y = 0; same && y < h; y++)
        same = memcmp((unsigned char *)pixels + (size_t)y * pitch, rgba + (size_t)y * w * 4, (size_t)w * 4) == 0;
    if (same) SDL_UnlockTexture(piece_texture);
    stbi_image_free(rgba);
    return same;
}

// The window decodes the atlas of the language L would show next on a
// worker; the first draw in that language makes it from that decode, with
// the same pixels. Asking for another language drops the last decode, and a
// change to a language not decoded ahead decodes it then.
TEST_F(StringsTest, NextLanguageDecodedAhead) {
    set_language(EN);
    draw_string(STR_PRESS_ENTER, 500, 300, 0, ALIGN_CENTRE, WHITE);
    decode_language_ahead(AR);
    set_language(AR);
    draw_string(STR_PRESS_ENTER, 500, 300, 0, ALIGN_CENTRE, WHITE);
    EXPECT_EQ(piece_texture_language, AR);
    EXPECT_TRUE(atlas_is_rgba_decode(AR));

    decode_language_ahead(HE);
    decode_language_ahead(ZH);
    set_language(HE);
    draw_string(STR_PRESS_ENTER, 500, 300, 0, ALIGN_CENTRE, WHITE);
    EXPECT_TRUE(atlas_is_rgba_decode(HE));
    set_language(ZH);
    draw_string(STR_PRESS_ENTER, 500, 300, 0, ALIGN_CENTRE, WHITE);
    EXPECT_TRUE(atlas_is_rgba_decode(ZH));
    decode_language_ahead(EN);
    forget_language_ahead();
    set_language(EN);
    draw_string(STR_PRESS_ENTER, 500, 300, 0, ALIGN_CENTRE, WHITE);
    EXPECT_TRUE(atlas_is_rgba_decode(EN));
}

// The atlas and the logo are made for the language in use and replaced on
// the first draw after a change; measuring the logo draws nothing.
TEST_F(StringsTest, TexturesFollowTheLanguage) {
    destroy_image_texture(&piece_texture);
    piece_texture_language = -1;
    for (int language : {EN, AR, ZH}) {
        set_language((uint32_t)language);
        clear();
        draw_string(STR_PRESS_ENTER, 500, 300, 0, ALIGN_CENTRE, WHITE);
        EXPECT_EQ(piece_texture_language, language);
        ASSERT_NE(piece_texture, nullptr);
        int w, h;
        SDL_QueryTexture(piece_texture, nullptr, nullptr, &w, &h);
        EXPECT_EQ(w, 4096);
        EXPECT_EQ(h, atlas_height(language_table[language]));
        EXPECT_FALSE(blank());
        // on the software renderer the atlas is decoded grey and spread into
        // the texture: the same bytes as its RGBA decode
        EXPECT_TRUE(atlas_is_rgba_decode(language)) << language;

        clear();
        int expected = 104 * logo_width(language_table[language]) / 208;
        EXPECT_EQ(draw_title_logo(-2000, 100, 104), expected);
        EXPECT_EQ(logo_texture_language, language);
        EXPECT_TRUE(blank());
        EXPECT_EQ(draw_title_logo(-999, 100, 104), expected);
        EXPECT_EQ(draw_title_logo(20, 100, 52), 52 * logo_width(language_table[language]) / 208);
        EXPECT_FALSE(blank());
    }
}

// The labels of the top bar at their widest (level 50 of 50, five lives)
// keep at least a pixel of the background between their outline and the
// next element, in every language, at their full width: the real atlases
// and the real helicopter, drawn where the head-up display puts them. The
// letters that hang below the line (Arabic, Urdu) stay above the gauges,
// the drops and the score, and the level's digits above the people row's
// marker.
TEST_F(StringsTest, TopBarLabelsStayClearOfTheirNeighbours) {
    destroy_image_texture(&piece_texture);
    forget_textures();
    auto ink = [&](auto draw) {
        clear();
        draw();
        SDL_RenderFlush(soft);
        Box b;
        for (int y = 0; y < 60; y++)
            for (int x = 0; x < W; x++)
                if (pixel(x, y) != 0xFF000000u) {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x + 1);
                    b.top = std::min(b.top, y);
                    b.bottom = std::max(b.bottom, y + 1);
                }
        return b;
    };
    auto life = [](int k) {
        draw_sprite(SPRITE_HELICOPTER_A, 0, 255, (float)(HUD_LIFE_X + 34 * k), (float)HUD_LIFE_Y, (float)HUD_LIFE_SIZE);
    };
    Box first_life = ink([&] { life(0); });
    Box fifth_life = ink([&] { life(4); });
    Box score = ink([] { draw_glyph_text("1234567890", 0, ALIGN_LEFT, WHITE, 18.0f, 20.0f, 1.35f); });
    Box digits = ink([] { draw_glyph_text_at("50", HUD_LEVEL_CENTRE, HUD_LABEL_Y, 0, ALIGN_LEFT, WHITE); });
    const int marker_top = 24;
    EXPECT_LE(digits.bottom, marker_top - 1) << "the level's digits over the marker";
    for (int language = 0; language < LANGUAGE_COUNT; language++) {
        set_language((uint32_t)language);
        const char *code = language_code(language);
        struct Label {
            StringId id;
            int x, width;
        } labels[] = {{STR_HUD_POINTS, HUD_POINTS_X, HUD_POINTS_W},
                      {STR_HUD_FUEL, HUD_FUEL_X, HUD_FUEL_W},
                      {STR_HUD_WATER, HUD_WATER_X, HUD_WATER_W},
                      {STR_HUD_HEAT, HUD_HEAT_X, HUD_HEAT_W}};
        Box box[4];
        for (int i = 0; i < 4; i++) {
            const Label &l = labels[i];
            box[i] = ink([&] { draw_string_fit(l.id, l.x, HUD_LABEL_Y, 0, ALIGN_LEFT, WHITE, 0); });
            EXPECT_LE(box[i].right - box[i].left, l.width + 8) << code << " label " << l.id << " fits unshrunk";
            EXPECT_GE(box[i].top, 0) << code << " label " << l.id;
            EXPECT_LE(box[i].bottom, HUD_GAUGE_Y) << code << " label " << l.id << " over the gauges";
        }
        Box level = ink([] {
            draw_string(STR_HUD_LEVEL, HUD_LEVEL_CENTRE, HUD_LABEL_Y, 0, ALIGN_CENTRE, WHITE,
                        {format_number(50), format_number(50)});
        });
        EXPECT_GE(level.top, 0) << code;
        EXPECT_LT(box[0].right, first_life.left) << code;
        EXPECT_LE(box[0].bottom, score.top) << code;
        EXPECT_LT(fifth_life.right, level.left) << code;
        EXPECT_LT(level.right, box[1].left) << code;
        EXPECT_LT(box[1].right, box[2].left) << code;
        EXPECT_LT(box[2].right, box[3].left) << code;
        EXPECT_LE(box[3].right, W) << code;
    }
}
