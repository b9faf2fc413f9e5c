// Pixel checks of the primitives, the scene and the head-up display on
// SDL's software renderer. The sprite atlas is swapped for one in which
// every sprite is a solid square of its own colour, so positions and
// modulation can be read straight off the surface whatever the real art is.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/screens.h"
#include "game/game.h"
#include "render/copy_cache.h"
#include "render/hud_layout.h"
#include "render/render.h"
#include "render/text_draw.h"
#include "text/language.h"
#include "tests/busy_frame.h"
#include "tests/soft_target.h"

namespace {

// Equality is exact in all three channels, so EXPECT_EQ on it suits colours that are copied to the
// surface unchanged; blended or modulated ones go through near() to allow for rounding.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

// Sits in the same namespace as Rgb so that GoogleTest finds it by argument lookup and prints a
// failing colour as numbers instead of raw bytes.
std::ostream &operator<<(std::ostream &os, const Rgb &c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The multipliers are odd, so no two sprite numbers below 256 share a value in any channel. Sprite
// 0 gives (40, 80, 120) and sprite 1 gives (93, 177, 151).
Rgb sprite_colour(int sprite) {
    return Rgb{(sprite * 53 + 40) % 256, (sprite * 97 + 80) % 256, (sprite * 31 + 120) % 256};
}

// source-over with 8-bit alpha, as the renderer blends
Rgb blend(Rgb dst, Rgb src, int a) {
    // Rounds to the nearest integer: 200 over 100 at alpha 51 is (10200 + 20400) / 255 = 120.
    // Alpha 0 keeps the destination and 255 replaces it.
    auto mix = [a](int d, int s) { return (int)std::lround((s * a + d * (255 - a)) / 255.0); };
    return Rgb{mix(dst.r, src.r), mix(dst.g, src.g), mix(dst.b, src.b)};
}

// The limit is inclusive and applies to each channel separately, not to the sum of the
// differences.
bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

const Rgb CLEAR{12, 14, 20};
const Rgb GOLD{255, 222, 120};
const Rgb FRAME{10, 14, 24};

class RenderTest : public ::testing::Test {
  protected:
    static SDL_Surface *surface;
    static SDL_Renderer *soft;
    static SDL_Texture *solid_atlas, *solid_glow;
    static SDL_Texture *real_atlas, *real_glow;

    static void SetUpTestSuite() {
        soft = soft_renderer_on_new_surface(&surface);
        create_textures(soft, surface);
        real_atlas = sprite_atlas;
        real_glow = glow_atlas;

        std::vector<uint32_t> pixels((size_t)SPRITE_ATLAS_W * SPRITE_ATLAS_H, 0);
        for (int s = 0; s < SPRITE_COUNT; s++) {
            const SpriteRect &r = SPRITE_RECTS[s];
            Rgb c = sprite_colour(s);
            uint32_t abgr = 0xFF000000u | (uint32_t)c.b << 16 | (uint32_t)c.g << 8 | (uint32_t)c.r;
            for (int y = r.y; y < r.y + r.h; y++)
                for (int x = r.x; x < r.x + r.w; x++) pixels[(size_t)y * SPRITE_ATLAS_W + x] = abgr;
        }
        for (SDL_Texture **t : {&solid_atlas, &solid_glow}) {
            *t = SDL_CreateTexture(soft, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                   SPRITE_ATLAS_W, SPRITE_ATLAS_H);
            SDL_UpdateTexture(*t, nullptr, pixels.data(), SPRITE_ATLAS_W * 4);
            SDL_SetTextureBlendMode(*t, SDL_BLENDMODE_BLEND);
        }
        SDL_SetTextureBlendMode(solid_glow, SDL_BLENDMODE_ADD);
    }

    static void TearDownTestSuite() {
        sprite_atlas = real_atlas;
        glow_atlas = real_glow;
    }

    // Runs before each test, which matters because one test sets both atlases to null and others
    // leave state in the renderer and textures.
    void SetUp() override {
        renderer = soft;
        sprite_atlas = solid_atlas;
        glow_atlas = solid_glow;
        SDL_SetTextureColorMod(sprite_atlas, 255, 255, 255);
        paused = 0;
    }

    // SDL_RenderClear ignores the clip rectangle but later drawing does not, so a clip left by an
    // earlier scene would cut the primitives under test.
    static void clear_black() {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }

    // SDL may queue draw commands; without the flush the surface could still hold the picture from
    // before the last draw.
    static Rgb pixel(int x, int y) {
        SDL_RenderFlush(renderer);
        return raw_pixel(x, y);
    }

    // Reads without flushing, so the caller must have flushed, and x and y must lie on the
    // surface. Rows are stepped by pitch, which is in bytes and may exceed the width times four.
    static Rgb raw_pixel(int x, int y) {
        const uint8_t *row = (const uint8_t *)surface->pixels + (size_t)y * surface->pitch;
        uint32_t v;
        memcpy(&v, row + (size_t)x * 4, 4);
        return Rgb{(int)(v >> 16 & 0xFF), (int)(v >> 8 & 0xFF), (int)(v & 0xFF)};
    }

    // Flushes once and then reads raw pixels, which avoids a flush per pixel. The pixel at (x, y)
    // is at index y * LOGICAL_WIDTH + x.
    static std::vector<Rgb> snapshot() {
        std::vector<Rgb> all((size_t)LOGICAL_WIDTH * LOGICAL_HEIGHT);
        SDL_RenderFlush(renderer);
        for (int y = 0; y < LOGICAL_HEIGHT; y++)
            for (int x = 0; x < LOGICAL_WIDTH; x++) all[(size_t)y * LOGICAL_WIDTH + x] = raw_pixel(x, y);
        return all;
    }

    static void check_turns_and_cuts();

    // a level in flight with nothing burning and nobody left in the houses
    static void quiet_level(int level) {
        // Must come first, since the lines below override parts of the state it sets up. Levels
        // count from zero here, so 0 is level 1.
        start_game(level);
        memset(game.fires, 0, sizeof game.fires);
        for (int k = 0; k < game.person_count; k++) game.people[k].state = PERSON_RESCUED;
        game.phase = PHASE_FLYING;
        game.phase_steps = 0;
        game.lives = 0;
    }
};

SDL_Surface *RenderTest::surface;
SDL_Renderer *RenderTest::soft;
SDL_Texture *RenderTest::solid_atlas;
SDL_Texture *RenderTest::solid_glow;
SDL_Texture *RenderTest::real_atlas;
SDL_Texture *RenderTest::real_glow;

TEST_F(RenderTest, LineCoversItsBandAndADegenerateLineDrawsNothing) {
    const Colour white = colour_rgba(255, 255, 255, 255);
    const Rgb on{255, 255, 255}, off{0, 0, 0};
    clear_black();
    // Width 4 reaches two rows to each side of y 100, and the end column 110 is excluded. The
    // checks around it show that no cap sticks out.
    draw_line(white, 100, 100, 110, 100, 4);  // rows 98..101, columns 100..109
    for (int x = 100; x < 110; x++)
        for (int y = 98; y < 102; y++) EXPECT_EQ(pixel(x, y), on) << x << "," << y;
    for (int x = 99; x <= 110; x++) {
        EXPECT_EQ(pixel(x, 97), off) << x;
        EXPECT_EQ(pixel(x, 102), off) << x;
    }
    EXPECT_EQ(pixel(99, 100), off);
    EXPECT_EQ(pixel(110, 100), off);

    // a diagonal keeps its width across the slope
    clear_black();
    // Half the width is 3 px, so the two samples beside the axis fall clearly on either side of
    // the edge.
    draw_line(white, 200, 200, 260, 260, 6);
    EXPECT_EQ(pixel(230, 230), on);
    EXPECT_EQ(pixel(231, 229), on);   // 1.4 px off the axis
    EXPECT_EQ(pixel(234, 226), off);  // 5.7 px off the axis

    clear_black();
    // The whole frame is compared, so a stray pixel anywhere fails the test, not just one near the
    // given points.
    std::vector<Rgb> before = snapshot();
    draw_line(white, 300, 300, 300, 300, 10);
    draw_line(white, 400.5f, 80.25f, 400.5f, 80.25f, 3);
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(RenderTest, BandHasAGoldEdgeTwoRowsHighOverItsVeil) {
    clear_black();
    draw_band(100, 50);
    // The edge lies over the veil, not over the bare background: on black the veil comes to (12,
    // 15, 29) and the edge on top of it to (200, 166, 99).
    Rgb veil = blend(Rgb{0, 0, 0}, Rgb{14, 18, 34}, 215);
    Rgb edge = blend(veil, Rgb{230, 190, 110}, 220);
    struct {
        int y;
        Rgb expected;
    } rows[] = {{99, {0, 0, 0}}, {100, edge}, {101, edge}, {102, veil}, {125, veil},
                {147, veil},     {148, edge}, {149, edge}, {150, {0, 0, 0}}};
    for (auto &row : rows)
        for (int x : {0, 500, 999}) EXPECT_TRUE(near(pixel(x, row.y), row.expected, 2)) << "row " << row.y << " x " << x << ": " << pixel(x, row.y);
}

TEST_F(RenderTest, TintedSpriteLeavesTheAtlasWhiteAndTheGlowAtlasApart) {
    const Rgb engine = sprite_colour(SPRITE_FIRE_ENGINE);
    clear_black();
    draw_sprite_tinted(SPRITE_FIRE_ENGINE, colour_rgba(255, 0, 0, 255), 100, 100, 40);
    draw_glow(colour_rgba(0, 255, 0, 255), 300, 100, 40);
    Uint8 r, g, b;
    SDL_GetTextureColorMod(sprite_atlas, &r, &g, &b);
    // Each channel is at most 255, so the sum reaches 765 only when all three are white again.
    // Otherwise the untinted engine drawn next would come out red.
    EXPECT_EQ((int)r + g + b, 3 * 255);
    draw_sprite_rotated(SPRITE_FIRE_ENGINE, 255, 200, 100, 40, 0);
    EXPECT_TRUE(near(pixel(100, 100), Rgb{engine.r, 0, 0}, 1)) << pixel(100, 100);
    EXPECT_TRUE(near(pixel(200, 100), engine, 1)) << pixel(200, 100);
    // the glow kept its own green
    Rgb glow = sprite_colour(SPRITE_GLOW);
    EXPECT_TRUE(near(pixel(300, 100), Rgb{0, glow.g, 0}, 1)) << pixel(300, 100);
}

// level 1: house 1 at x 429; its window at column 2, floor 1 is centred on
// screen (603, 538), its opening is (585, 517, 36, 42)
TEST_F(RenderTest, BurningAndBurntOutWindowsFillTheirOpeningOnly) {
    // The burning fill grows denser with intensity, and the cases pin both ends: alpha 140 at 0
    // and 240 at 1.
    struct {
        int state;
        float intensity;
        Rgb fill;
        int alpha;
    } cases[] = {
        {FIRE_OUT, 0.0f, {30, 26, 26}, 210},
        {FIRE_BURNING, 0.0f, {255, 140, 40}, 140},
        {FIRE_BURNING, 1.0f, {255, 140, 40}, 240},
    };
    quiet_level(0);
    sprite_atlas = nullptr;  // no flames or people, no glow: the fill alone
    glow_atlas = nullptr;
    draw_scene();
    // Taken before any window is set alight, this is the background that the expected blends are
    // computed on.
    std::vector<Rgb> base = snapshot();
    auto at = [&base](int x, int y) { return base[(size_t)y * LOGICAL_WIDTH + x]; };
    for (auto &c : cases) {
        game.fires[1][2][1] = FireCell{c.state, c.intensity};
        draw_scene();
        // The loops go one pixel past the opening on every side, so a fill that spills over by a
        // single row or column is caught. ASSERT stops at the first bad pixel instead of reporting
        // up to 1672 per case.
        for (int y = 516; y <= 559; y++)
            for (int x = 584; x <= 621; x++) {
                bool inside = x >= 585 && x < 621 && y >= 517 && y < 559;
                Rgb want = inside ? blend(at(x, y), c.fill, c.alpha) : at(x, y);
                ASSERT_TRUE(near(pixel(x, y), want, 2))
                    << "state " << c.state << " at " << x << "," << y << ": " << pixel(x, y)
                    << " want " << want;
            }
    }

    // the flame stands on the sill: it ends at the opening's lower edge
    sprite_atlas = solid_atlas;
    // With its foot at row 559 and a size of 52 the flame starts at row 507, above the opening.
    // Row 556 therefore shows flame over fill, and row 510 flame over the bare background.
    game.fires[1][2][1] = FireCell{FIRE_BURNING, 0.0f};  // size 52, frame (0 + 2 + 1) mod 3
    draw_scene();
    Rgb fill = blend(at(603, 556), Rgb{255, 140, 40}, 140);
    EXPECT_TRUE(near(pixel(603, 556), blend(fill, sprite_colour(SPRITE_FLAME_A), 235), 3))
        << pixel(603, 556);
    EXPECT_EQ(pixel(603, 559), at(603, 559));
    EXPECT_TRUE(near(pixel(603, 510), blend(at(603, 510), sprite_colour(SPRITE_FLAME_A), 235), 3));
}

TEST_F(RenderTest, GameIsClippedToThePlayArea) {
    const Rgb engine = sprite_colour(SPRITE_FIRE_ENGINE);
    quiet_level(0);
    // an engine driving in from the left: centre at screen x 0
    game.brigade[0] = BrigadeRescue{1, 0, 100.0f, 298.0f, 50.0f};
    // the falling wreck, centred 10 px above the bottom edge
    game.phase = PHASE_LIFE_LOST;
    game.level_failed = 0;
    game.wreck_time = 10.0f;
    game.heli_facing = 1;
    game.heli_x = 472.0f;
    game.heli_y = 625.0f;
    // Keeps the pilot well away from the columns sampled below.
    game.pilot_x = 800.0f;
    game.pilot_y = 100.0f;
    draw_scene();
    // The engine is centred at x 0 yet first shows at column 20, and the wreck reaches past row
    // 700 but ends at 699: both are cut at the play area's border.
    EXPECT_EQ(pixel(15, 620), CLEAR);
    EXPECT_EQ(pixel(19, 620), CLEAR);
    EXPECT_EQ(pixel(20, 620), engine);
    EXPECT_EQ(pixel(40, 620), engine);
    EXPECT_TRUE(near(pixel(500, 699), sprite_colour(SPRITE_HELICOPTER_A), 3)) << pixel(500, 699);
    EXPECT_EQ(pixel(500, 700), CLEAR);
    EXPECT_EQ(pixel(500, 720), CLEAR);
}

TEST_F(RenderTest, PeopleRowIsCentredAndTheMarkerLeavesRequiredIconsToItsLeft) {
    struct {
        int people, required;
    } cases[] = {{12, 6}, {3, 0}, {5, 5}, {7, 2}};
    for (auto &c : cases) {
        quiet_level(49);
        game.person_count = c.people;
        game.required = c.required;
        for (int k = 0; k < c.people; k++) game.people[k].look = k % SPRITE_LOOKS;
        draw_scene();
        for (int k = 0; k < c.people; k++) {
            // Icons stand 22 px apart around x 400: three people give centres 378, 400 and 422.
            int x = 411 + 22 * k - 11 * c.people;
            Rgb head = sprite_colour(SPRITE_HEAD_BASE + 3 * (k % SPRITE_LOOKS) + 2);
            // each icon is 24 px wide; its neighbours and the marker overlap its edges
            EXPECT_EQ(pixel(x - 9, 36), head) << c.people << " people, icon " << k;
            EXPECT_EQ(pixel(x + 9, 36), head) << c.people << " people, icon " << k;
            EXPECT_EQ(pixel(x, 25), head);
            EXPECT_FALSE(pixel(x, 23) == head);
            // This column belongs to the neighbouring icon, which has another look, or to the
            // background beside the row.
            EXPECT_FALSE(pixel(x - 13, 36) == head);
        }
        // The marker is 3 px wide and centred midway between two icons. With 6 of 12 required it
        // covers 399 to 401, between the icons at 389 and 411; with none required it stands left
        // of the first icon.
        int m = 399 + 22 * c.required - 11 * c.people;
        for (int x = m; x < m + 3; x++) {
            EXPECT_EQ(pixel(x, 24), GOLD) << c.people << "/" << c.required;
            EXPECT_EQ(pixel(x, 49), GOLD) << c.people << "/" << c.required;
        }
        EXPECT_FALSE(pixel(m - 1, 36) == GOLD);
        EXPECT_FALSE(pixel(m + 3, 36) == GOLD);
        EXPECT_FALSE(pixel(m, 50) == GOLD);
    }
}

TEST_F(RenderTest, FuelBarBlinksRedOnlyWhenLow) {
    const Rgb green{90, 200, 110}, red{255, 80, 60};
    struct {
        float fuel;
        int phase_steps;
        int width;
        Rgb colour;
    } cases[] = {
        {24.9f, 15, 26, red},    {24.9f, 29, 26, red},   {24.9f, 30, 26, green},
        {24.9f, 14, 26, green},  {25.0f, 15, 26, green}, {150.0f, 15, 106, green},
        {100.0f, 45, 106, green}, {-3.0f, 15, 0, red},
    };
    // the bar inside the frame's border of 2
    const int x = HUD_FUEL_X + 2, y = HUD_GAUGE_Y + 2;
    for (auto &c : cases) {
        quiet_level(3);
        game.fuel = c.fuel;
        game.phase_steps = c.phase_steps;
        draw_scene();
        if (c.width > 0) {
            EXPECT_EQ(pixel(x, y + 4), c.colour) << c.fuel << " at " << c.phase_steps;
            EXPECT_EQ(pixel(x + c.width - 1, y), c.colour) << c.fuel;
        }
        EXPECT_EQ(pixel(x + c.width, y + 4), FRAME) << c.fuel;
        EXPECT_EQ(pixel(x - 1, y + 4), FRAME);
    }
}

// the simulation parks it when the finale starts; the drawing only reads the game
TEST_F(RenderTest, FinaleDrawsTheHelicopterOnThePad) {
    quiet_level(49);
    game.phase = PHASE_FINALE;
    game.finale_steps = 0;
    game.heli_x = 300.0f;
    game.heli_y = 100.0f;
    game.heli_landed = 0;
    game.heli_tilt = 12.0f;
    draw_playing_frame();
    EXPECT_EQ(game.heli_x, 300.0f);
    EXPECT_EQ(game.heli_tilt, 12.0f);
    EXPECT_EQ(pixel(game.level_def->pad_x + 20, 603), sprite_colour(SPRITE_HELICOPTER_A));
    EXPECT_FALSE(pixel(320, 160) == sprite_colour(SPRITE_HELICOPTER_A));
}

// The copies kept on the software renderer change no pixel: busy frames in
// a few languages (a new piece atlas each) drawn with the copies, three
// times (turns and cuts are kept from the second), and without them.
TEST_F(RenderTest, KeptScaledCopiesDrawTheSamePixelsAsSdl) {
    sprite_atlas = real_atlas;
    glow_atlas = real_glow;
    const int32_t before = current_language;
    for (const char *code : {"da", "ar", "ja", "hi"}) {
        choose_language(code);
        for (int variant = 0; variant < 3; variant++) {
            busy_last_level(variant);
            copy_cache_enabled = false;
            draw_playing_frame();
            std::vector<Rgb> plain = snapshot();
            copy_cache_enabled = true;
            for (int pass = 0; pass < 3; pass++) {
                draw_playing_frame();
                ASSERT_TRUE(snapshot() == plain) << code << ", variant " << variant << ", pass " << pass;
            }
            EXPECT_GT(copy_cache_entries(), 20) << code;
            // the people on the roofs and (but on the won screen) the helicopter; the people at the windows
            EXPECT_GE(copy_cache_turned_entries(), variant == 2 ? 1 : 2) << code << ", variant " << variant;
            EXPECT_GE(copy_cache_cut_entries(), 2) << code << ", variant " << variant;
        }
    }
    set_language((uint32_t)before);
}

// The title's and the finale's pictures are drawn scaled on every frame of
// those screens; kept at their sizes they give SDL's pixels, on a known target
// and on one the cache does not know (a window).
TEST_F(RenderTest, KeptTitleAndFinaleArtDrawTheSamePixelsAsSdl) {
    struct Art {
        bool title;
        int cx, top, height;
    };
    const Art arts[] = {{true, 500, 12, 210}, {false, 500, 120, 380}, {true, 333, -7, 177}, {false, 990, 600, 251}};
    for (bool known : {true, false}) {
        SCOPED_TRACE(known ? "known target" : "unknown target");
        copy_cache_reset(soft, known ? surface : nullptr);
        for (SDL_Texture *t : {title_art_texture, art_texture})
            if (t) copy_cache_register(t);
        for (const Art &a : arts) {
            auto draw = [&] {
                SDL_SetRenderDrawColor(soft, 40, 90, 150, 255);
                SDL_RenderClear(soft);
                if (a.title)
                    draw_title_art(a.cx, a.top, a.height);
                else
                    draw_art(a.cx, a.top, a.height);
            };
            copy_cache_enabled = false;
            draw();
            std::vector<Rgb> plain = snapshot();
            copy_cache_enabled = true;
            for (int pass = 0; pass < 2; pass++) {
                draw();
                ASSERT_TRUE(snapshot() == plain) << a.cx << "," << a.top << " height " << a.height << ", pass " << pass;
            }
        }
        EXPECT_GE(copy_cache_entries(), 4);
    }
    copy_cache_reset(soft, surface);
    for (SDL_Texture *t : {real_atlas, real_glow, small_glyph_texture, large_glyph_texture, title_art_texture,
                           art_texture})
        if (t) copy_cache_register(t);
}

// Turned sprites and stretches cut by the clip, drawn from kept copies, give
// SDL's pixels to the byte: angles on and off the quarter turns, a whole turn
// (which SDL draws unturned), mirrored, faded and tinted, fractional places,
// at the edges of the clip and of the picture, sizes from tiny to large; on
// a known target, and on one the cache does not know (as in a window), where
// SDL blends every copy.
TEST_F(RenderTest, KeptTurnsAndCutsDrawTheSamePixelsAsSdl) {
    sprite_atlas = real_atlas;
    glow_atlas = real_glow;
    for (bool known : {true, false}) {
        SCOPED_TRACE(known ? "known target" : "unknown target");
        copy_cache_reset(soft, known ? surface : nullptr);
        for (SDL_Texture *t : {sprite_atlas, glow_atlas, small_glyph_texture, large_glyph_texture})
            copy_cache_register(t);
        check_turns_and_cuts();
    }
    copy_cache_reset(soft, surface);
    for (SDL_Texture *t : {sprite_atlas, glow_atlas, small_glyph_texture, large_glyph_texture}) copy_cache_register(t);
}

void RenderTest::check_turns_and_cuts() {
    struct Turn {
        int sprite, alpha;
        float x, y, size, angle;
        int mirrored;
    };
    const Turn turns[] = {
        {SPRITE_HELICOPTER_A, 255, 500.0f, 300.0f, 120.0f, 6.0f, 0},
        {SPRITE_HELICOPTER_B, 255, 500.3f, 300.7f, 120.0f, -3.25f, 1},
        {SPRITE_HELICOPTER_A, 160, 30.0f, 70.0f, 110.0f, 8.0f, 0},
        {SPRITE_BODY_BASE + 2, 255, 985.5f, 400.0f, 92.0f, 5.0f, 0},
        {SPRITE_BODY_BASE + 4, 255, 200.0f, 730.0f, 92.0f, -5.0f, 1},
        {SPRITE_BODY_BASE, 255, -20.0f, -10.0f, 92.0f, 5.0f, 0},
        {SPRITE_HELICOPTER_A, 255, 400.0f, 400.0f, 120.0f, 90.0f, 0},
        {SPRITE_HELICOPTER_A, 255, 400.0f, 400.0f, 121.5f, 180.0f, 1},
        {SPRITE_HELICOPTER_A, 255, 400.0f, 400.0f, 120.0f, 360.0f, 0},
        {SPRITE_HELICOPTER_A, 255, 400.0f, 400.0f, 120.0f, 360.0f, 1},
        {SPRITE_PARACHUTE, 255, 600.0f, 200.0f, 3.0f, 33.0f, 0},
        {SPRITE_FIRE_ENGINE, 200, 600.0f, 200.0f, 300.0f, 417.0f, 0},
        {SPRITE_WATER_DROP, 255, 21.0f, 61.0f, 26.0f, 45.0f, 1},
    };
    const SDL_Rect play = {PLAY_X, PLAY_Y, PLAY_W, PLAY_H};
    for (const Turn &t : turns)
        for (int green : {255, 180}) {
            SCOPED_TRACE(::testing::Message() << "sprite " << t.sprite << " at " << t.x << ", " << t.y << " size "
                                              << t.size << " angle " << t.angle << (t.mirrored ? " mirrored" : "")
                                              << " green " << green);
            std::vector<Rgb> plain;
            for (int pass = 0; pass < 4; pass++) {
                copy_cache_enabled = pass > 0;
                clear_black();
                draw_sprite(SPRITE_FIRE_ENGINE, 0, 255, t.x, t.y, 150.0f);
                SDL_RenderSetClipRect(renderer, &play);
                SDL_SetTextureColorMod(sprite_atlas, 255, (Uint8)green, 255);
                if (t.mirrored) draw_sprite_rotated_mirrored(t.sprite, t.alpha, t.x, t.y, t.size, t.angle);
                else draw_sprite_rotated(t.sprite, t.alpha, t.x, t.y, t.size, t.angle);
                SDL_SetTextureColorMod(sprite_atlas, 255, 255, 255);
                if (pass == 0) plain = snapshot();
                else ASSERT_TRUE(snapshot() == plain) << "pass " << pass;
            }
        }
    SDL_RenderSetClipRect(renderer, nullptr);

    // stretches crossing a clip inside the picture: sprites as at a window,
    // glows (added) and tinted glows at every side of it
    struct Cut {
        SDL_Rect clip;
        int kind;  // 0 sprite, 1 glow, 2 tinted glow
        float x, y, size;
    };
    const Cut cuts[] = {
        {{482, 279, 36, 42}, 0, 500.0f, 291.0f, 64.0f},   {{468, 255, 64, 24}, 0, 500.0f, 291.0f, 64.0f},
        {{468, 255, 64, 24}, 0, 500.6f, 291.4f, 64.0f},   {{PLAY_X, PLAY_Y, PLAY_W, PLAY_H}, 1, 25.0f, 300.0f, 18.0f},
        {{PLAY_X, PLAY_Y, PLAY_W, PLAY_H}, 2, 975.5f, 690.0f, 33.6f},
        {{PLAY_X, PLAY_Y, PLAY_W, PLAY_H}, 2, 500.0f, 62.0f, 41.8f},
        {{PLAY_X, PLAY_Y, PLAY_W, PLAY_H}, 1, 18.0f, 58.0f, 14.0f},
        {{100, 100, 3, 5}, 0, 101.0f, 101.0f, 77.0f},
    };
    for (const Cut &c : cuts) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " at " << c.x << ", " << c.y << " size " << c.size
                                          << " clip " << c.clip.x << ", " << c.clip.y);
        std::vector<Rgb> plain;
        for (int pass = 0; pass < 3; pass++) {
            copy_cache_enabled = pass > 0;
            clear_black();
            draw_sprite(SPRITE_FIRE_ENGINE, 0, 255, c.x, c.y, 150.0f);
            SDL_RenderSetClipRect(renderer, &c.clip);
            if (c.kind == 0) draw_sprite(SPRITE_HEAD_BASE + 4, 0, 255, c.x, c.y, c.size);
            else if (c.kind == 1) draw_glow(colour_rgba(255, 200, 80, 230), c.x, c.y, c.size);
            else draw_sprite_tinted(SPRITE_GLOW, colour_rgba(140, 200, 255, 170), c.x, c.y, c.size);
            SDL_RenderSetClipRect(renderer, nullptr);
            if (pass == 0) plain = snapshot();
            else ASSERT_TRUE(snapshot() == plain) << "pass " << pass;
        }
    }
    EXPECT_GE(copy_cache_turned_entries(), 8);
    EXPECT_GE(copy_cache_cut_entries(), 6);
}

}  // namespace

// Beside every language's logo the waving pilot and his helicopter keep
// clear of the first city's spire and of the fly-by helicopter of the
// exported title picture (centred at 330, 110 wide), inside the screen and
// apart from the logo, which is never narrower than 724 px (as long logos
// were before the pilot moved to its right).
TEST_F(RenderTest, TitlePilotStandsApartFromSpireAndFlyBy) {
    const int flyby_right = 330 + 55;
    for (int language = 1; language < LANGUAGE_COUNT; language++) {
        set_language((uint32_t)language);
        TitleLayout t = title_layout();
        const char *code = language_code(language);
        EXPECT_GT(t.art_left, flyby_right) << code;
        EXPECT_LE(t.art_right, LOGICAL_WIDTH) << code;
        EXPECT_GE(t.logo_x, 0) << code;
        EXPECT_LT(t.logo_x + t.logo_w, t.art_left) << code;
        EXPECT_GE(t.logo_w, std::min(draw_title_logo(-2000, 0, 104), 724)) << code;
    }
    set_language(LANGUAGE_EN);
}
