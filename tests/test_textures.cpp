// The embedded images, the fixed textures and the city background cache.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "game/game.h"
#include "render/text_draw.h"
#include "render/textures.h"
#include "tests/soft_target.h"

#include <stb/stb_image.h>

namespace {

// Checks pictures twice: first as raw embedded bytes decoded straight with stb_image, then as SDL
// textures made by the game. The byte tests need no renderer, while the texture tests share one
// software renderer that draws into a surface in memory. The texture code keeps its results in
// globals such as the renderer pointer and the city cache, so the fixture resets those before a
// test runs. Expected sizes are written out here as literals or taken from CITY_W and CITY_H.
struct ImageCase {
    const char *name;
    const unsigned char *bytes;
    const int32_t *length;
    int w, h;
};

// Lengths are held by pointer because expect_storage checks the address of the length word as well
// as its value.
const ImageCase FIXED_IMAGES[] = {
    {"sprite atlas", SPRITE_ATLAS_PNG, &SPRITE_ATLAS_PNG_LENGTH, 2048, 1408},
    {"title artwork", TITLE_ART_PNG, &TITLE_ART_PNG_LENGTH, 720, 360},
    {"artwork", ART_PNG, &ART_PNG_LENGTH, 433, 300},
    {"small glyphs", SMALL_GLYPHS_PNG, &SMALL_GLYPHS_PNG_LENGTH, 4096, 448},
    {"large glyphs", LARGE_GLYPHS_PNG, &LARGE_GLYPHS_PNG_LENGTH, 4096, 1128},
};

// array on a 16-byte boundary, its length word on the next 4-byte boundary
void expect_storage(const unsigned char *bytes, const int32_t *length, const char *name) {
    // With start 0x1000 and length 33, end is 0x1021, and rounding up to a multiple of 4 puts the
    // length word at 0x1024. When end is already a multiple of 4 the word follows with no padding.
    uintptr_t start = (uintptr_t)bytes, end = start + (uintptr_t)*length;
    EXPECT_EQ(start % 16, 0u) << name;
    EXPECT_EQ((uintptr_t)length, (end + 3) & ~(uintptr_t)3) << name;
}

// the JPEG's frame marker: 0xC0 for baseline, with its component count
bool jpeg_frame(const unsigned char *b, int32_t n, int *marker, int *components) {
    // Starts behind the two-byte start-of-image marker and hops from segment to segment. The walk
    // gives up with false when a segment does not begin with 0xFF or fewer than four bytes remain,
    // and the outputs are then left untouched.
    int32_t i = 2;
    while (i + 4 <= n && b[i] == 0xFF) {
        int m = b[i + 1];
        int32_t seg = b[i + 2] << 8 | b[i + 3];
        // C4, C8 and CC lie inside the frame range but are not frame headers: C4 holds Huffman
        // tables, for example, so taking it for a frame would report a wrong component count.
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            *marker = m;
            *components = b[i + 9];
            return true;
        }
        // The stored segment length counts its own two bytes but not the marker, hence the extra
        // 2. A segment of length 16 at i = 2 leads to i = 20.
        i += 2 + seg;
    }
    return false;
}

TEST(EmbeddedImages, FixedImagesAreRgbaPngsOfTheirSize) {
    for (const ImageCase &c : FIXED_IMAGES) {
        expect_storage(c.bytes, c.length, c.name);
        // 33 bytes are the 8-byte signature plus the complete 25-byte IHDR chunk, so the header
        // bytes read below exist once this holds.
        ASSERT_GT(*c.length, 33) << c.name;
        EXPECT_EQ(0, memcmp(c.bytes, "\x89PNG\r\n\x1a\n", 8)) << c.name;
        // Signature (8), chunk length and type (8), width (4) and height (4) put the bit depth at
        // offset 24 and the colour type at 25.
        EXPECT_EQ(6, c.bytes[25]) << c.name << ": colour type RGBA";
        EXPECT_EQ(8, c.bytes[24]) << c.name << ": 8 bits";
        int w = 0, h = 0, n = 0;
        // The final 4 forces four channels in the returned pixels, but n still reports the
        // channels stored in the file. Checking n therefore shows that the alpha channel was not
        // added by the decoder.
        unsigned char *px = stbi_load_from_memory(c.bytes, *c.length, &w, &h, &n, 4);
        ASSERT_NE(px, nullptr) << c.name << ": " << stbi_failure_reason();
        EXPECT_EQ(c.w, w) << c.name;
        EXPECT_EQ(c.h, h) << c.name;
        EXPECT_EQ(4, n) << c.name;
        stbi_image_free(px);
    }
}

TEST(EmbeddedImages, CitiesAreBaselineColourJpegs) {
    for (int city = 0; city < CITY_COUNT; city++) {
        const unsigned char *b = CITY_IMAGE_BYTES[city];
        int32_t n = *CITY_IMAGE_LENGTHS[city];
        expect_storage(b, CITY_IMAGE_LENGTHS[city], "city");
        ASSERT_GT(n, 4);
        EXPECT_TRUE(b[0] == 0xFF && b[1] == 0xD8) << "city " << city;
        // The end-of-image marker must be the last two bytes counted, so a length that is too long
        // or too short shows up here.
        EXPECT_TRUE(b[n - 2] == 0xFF && b[n - 1] == 0xD9) << "city " << city << " ends its file";
        int marker = 0, components = 0;
        ASSERT_TRUE(jpeg_frame(b, n, &marker, &components)) << "city " << city;
        EXPECT_EQ(0xC0, marker) << "city " << city << " is baseline";
        EXPECT_EQ(3, components) << "city " << city;
        int w = 0, h = 0, c = 0;
        // Reads the dimensions from the header without decoding the pixels.
        ASSERT_TRUE(stbi_info_from_memory(b, n, &w, &h, &c)) << "city " << city;
        EXPECT_EQ(CITY_W, w);
        EXPECT_EQ(CITY_H, h);
    }
}

// Brightness from 0 to 255, as the weights add up to 1000: white gives 255 and pure green 149. The
// buffer must have four bytes per pixel and rows of CITY_W pixels, and x and y must lie inside it.
int luma(const unsigned char *px, int x, int y) {
    const unsigned char *p = px + ((size_t)y * CITY_W + x) * 4;
    return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
}

// Every window of every level is a dark 36 x 42 opening exactly where the
// level puts it: the edge pixels just inside are dark, the frame pixels
// just outside are light (a shift by one pixel fails), and the wall between
// two windows is lighter than the opening.
TEST(EmbeddedImages, WindowOpeningsSitWhereTheLevelsPutThem) {
    // The level index also picks the city image, so level and picture are checked as a pair.
    for (int level = 0; level < LEVEL_COUNT; level++) {
        int w, h, n;
        unsigned char *px =
            stbi_load_from_memory(CITY_IMAGE_BYTES[level], *CITY_IMAGE_LENGTHS[level], &w, &h, &n, 4);
        ASSERT_NE(px, nullptr);
        const LevelDef &def = LEVEL_TABLE[level];
        for (int hi = 0; hi < def.house_count; hi++) {
            const HouseDef &house = def.houses[hi];
            for (int c = 0; c < house.columns; c++)
                for (int f = 0; f < house.floors; f++) {
                    // The casts drop any fraction, giving the whole pixel from which the sample
                    // offsets below are counted.
                    int wx = (int)window_x(house, c), wy = (int)window_y(f);
                    int centre = luma(px, wx, wy);
                    // pixel columns wx-18 .. wx+17 and rows wy-21 .. wy+20 are the opening
                    const int inside[4][2] = {{-17, 0}, {16, 0}, {0, -20}, {0, 19}};
                    // The horizontal samples are the first columns beyond the opening. If the
                    // opening sat one pixel to the right it would cover wx+18, and that sample
                    // would turn dark and fail the contrast check.
                    const int outside[4][2] = {{-19, 0}, {18, 0}, {0, -22}, {0, 22}};
                    // Levels are reported from 1, but house, column and floor from 0 as in the
                    // loops.
                    SCOPED_TRACE(testing::Message() << "level " << level + 1 << " house " << hi << " column "
                                                    << c << " floor " << f);
                    EXPECT_LT(centre, 80);
                    for (int k = 0; k < 4; k++) {
                        int in = luma(px, wx + inside[k][0], wy + inside[k][1]);
                        int out = luma(px, wx + outside[k][0], wy + outside[k][1]);
                        EXPECT_LT(in, 90) << "inside edge " << k;
                        // Compares with the neighbouring inside sample instead of a fixed
                        // brightness, so a dim frame passes as long as it is more than 40 lighter.
                        EXPECT_GT(out - in, 40) << "outside edge " << k;
                    }
                    // wx+28 lies 11 columns to the right of the opening's last column, wx+17.
                    EXPECT_GT(luma(px, wx + 28, wy) - centre, 40) << "wall beside";
                }
        }
        stbi_image_free(px);
    }
}

class TextureTest : public ::testing::Test {
  protected:
    static SDL_Surface *surface;
    static SDL_Renderer *soft;

    static void SetUpTestSuite() {
        soft = soft_renderer_on_new_surface(&surface);
    }

    // Points the global back at the shared renderer, because destroy_textures sets it to null.
    // Cached textures are destroyed before their slots are overwritten, as the pointers would
    // otherwise be lost. City -1 with age 0 marks an empty slot.
    void SetUp() override {
        renderer = soft;
        for (CityCacheSlot &s : city_cache.slots) {
            if (s.texture) SDL_DestroyTexture(s.texture);
            s = {-1, nullptr, 0};
        }
        city_cache.use_counter = 0;
    }

    // Index of the slot holding a city, or -1 when it is not cached. The argument must already be
    // reduced to a real city number, since -1 would match an empty slot.
    static int slot_of(int city) {
        for (int i = 0; i < CITY_CACHE_SLOTS; i++)
            if (city_cache.slots[i].city == city) return i;
        return -1;
    }
};
SDL_Surface *TextureTest::surface;
SDL_Renderer *TextureTest::soft;

// The cache's whole behaviour as sequences of requests: empty slots fill
// lowest first (they tie at age 0), a miss replaces the least recently used
// slot, a hit keeps its texture and counts as a use, requests are taken
// modulo 50.
TEST_F(TextureTest, CityCacheKeepsTheMostRecentlyUsedCities) {
    // In the second case 3, 7 and 12 get ages 1, 2 and 3, the repeated 3 raises its age to 4, and
    // 20 then replaces 7, the oldest, with age 5. That leaves 3, 20, 12 with ages 4, 5, 3.
    struct {
        const char *what;
        std::vector<int32_t> requests;
        int32_t slots[CITY_CACHE_SLOTS];  // the cities held afterwards
        int32_t last_use[CITY_CACHE_SLOTS];
    } cases[] = {
        {"three cities fill the slots in order", {4, 9, 30}, {4, 9, 30}, {1, 2, 3}},
        {"the least recently used goes", {3, 7, 12, 3, 20}, {3, 20, 12}, {4, 5, 3}},
        {"hits count as uses", {5, 6, 5, 6, 5, 6}, {5, 6, -1}, {5, 6, 0}},
        {"taken modulo fifty", {50, -1, 123, 0, -50, 49, 23}, {0, 49, 23}, {5, 6, 7}},
    };
    for (auto &c : cases) {
        // Called by hand because the framework runs it once per test, not per case. Without it the
        // ages and cities of the previous case would carry over.
        SetUp();
        SDL_Texture *held[CITY_COUNT] = {};
        for (int32_t r : c.requests) {
            // The remainder keeps the sign in C++, so a negative request needs the second step: -1
            // stays -1, becomes 49 after adding 50, and remains 49.
            int32_t city = ((r % CITY_COUNT) + CITY_COUNT) % CITY_COUNT;
            // Has to be asked before the request, which puts the city into the cache either way.
            bool hit = slot_of(city) >= 0;
            SDL_Texture *t = city_background(r);
            ASSERT_NE(t, nullptr) << c.what;
            if (hit) {
                // Pointers are compared for hits alone, as held may still contain the texture of a
                // city that has since been replaced.
                EXPECT_EQ(t, held[city]) << c.what << ": a hit keeps the texture of " << city;
            }
            held[city] = t;
        }
        // The counter moves by one per request, whether it hits or misses.
        EXPECT_EQ(city_cache.use_counter, (int32_t)c.requests.size()) << c.what;
        for (int i = 0; i < CITY_CACHE_SLOTS; i++) {
            EXPECT_EQ(city_cache.slots[i].city, c.slots[i]) << c.what << ", slot " << i;
            EXPECT_EQ(city_cache.slots[i].last_use, c.last_use[i]) << c.what << ", slot " << i;
        }
    }

    SDL_Texture *t = city_background(4);
    int w = 0, h = 0, access = 0;
    uint32_t format = 0;
    SDL_QueryTexture(t, &format, &access, &w, &h);
    EXPECT_EQ(CITY_W, w);
    EXPECT_EQ(CITY_H, h);
    // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, the byte order stb_image
    // delivers.
    EXPECT_EQ((uint32_t)SDL_PIXELFORMAT_ABGR8888, format);
    EXPECT_EQ(SDL_TEXTUREACCESS_STATIC, access);
    SDL_BlendMode mode;
    SDL_GetTextureBlendMode(t, &mode);
    EXPECT_EQ(SDL_BLENDMODE_BLEND, mode);
}

// Everything made is let go of, and a new renderer can be given a new set.
TEST_F(TextureTest, DestroyTexturesLeavesNothingBehind) {
    // Fills the fixed textures, two cache slots and the logo first, so the null checks after
    // destroy_textures have something to prove.
    create_textures(soft);
    city_background(7);
    city_background(8);
    draw_title_logo(0, 0, 100);
    ASSERT_NE(logo_texture, nullptr);
    destroy_textures();
    for (SDL_Texture *t : {sprite_atlas, glow_atlas, title_art_texture, art_texture, small_glyph_texture,
                           large_glyph_texture, white_texture, piece_texture, logo_texture})
        EXPECT_EQ(t, nullptr);
    EXPECT_EQ(renderer, nullptr);
    // The language remembered for the logo is cleared with its texture.
    EXPECT_EQ(logo_texture_language, -1);
    for (const CityCacheSlot &slot : city_cache.slots) {
        EXPECT_EQ(slot.city, -1);
        EXPECT_EQ(slot.texture, nullptr);
    }
    EXPECT_EQ(city_cache.use_counter, 0);

    // Building again from the emptied state shows that the globals are reusable after destruction,
    // including the renderer pointer and the cache.
    create_textures(soft);
    EXPECT_NE(sprite_atlas, nullptr);
    EXPECT_NE(city_background(7), nullptr);
    destroy_textures();
}

// true when a streaming texture holds exactly the RGBA that stbi decodes the image to
bool texture_holds_image(SDL_Texture *t, const unsigned char *bytes, int32_t length) {
    int w, h, c;
    unsigned char *px = stbi_load_from_memory(bytes, length, &w, &h, &c, 4);
    void *pixels;
    int pitch;
    bool same = px && t && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0;
    for (int y = 0; same && y < h; y++)
        same = memcmp((unsigned char *)pixels + (size_t)y * pitch, px + (size_t)y * w * 4, (size_t)w * 4) == 0;
    if (t && px) SDL_UnlockTexture(t);
    stbi_image_free(px);
    return same;
}

// The window makes the large glyphs only for the screens that show them:
// decoded ahead on a worker (its result taken by a later call), or at once by
// the first draw that needs them, and freed again by release. A run that
// makes its textures when needed ignores both calls.
TEST_F(TextureTest, WindowHoldsTheLargeGlyphsOnlyWhileAScreenCanShowThem) {
    auto wait_for_ahead = [] {
        for (int i = 0; i < 500 && fixed_image_pending[FIXED_LARGE_GLYPHS]; i++) {
            decode_fixed_image_ahead(FIXED_LARGE_GLYPHS);
            SDL_Delay(2);
        }
    };
    create_textures(soft);
    EXPECT_NE(small_glyph_texture, nullptr);
    EXPECT_EQ(large_glyph_texture, nullptr);
    EXPECT_EQ(fixed_image_pending[FIXED_LARGE_GLYPHS], 1);

    draw_glyph_text_at("Pjok", 500, 300, 1, ALIGN_CENTRE, 0xFFFFFFFFu);  // no decode ahead: the draw decodes
    EXPECT_EQ(fixed_image_pending[FIXED_LARGE_GLYPHS], 0);
    EXPECT_TRUE(texture_holds_image(large_glyph_texture, LARGE_GLYPHS_PNG, LARGE_GLYPHS_PNG_LENGTH));
    decode_fixed_image_ahead(FIXED_LARGE_GLYPHS);  // made already: nothing to do
    release_fixed_image(FIXED_LARGE_GLYPHS);
    EXPECT_EQ(large_glyph_texture, nullptr);
    EXPECT_EQ(fixed_image_pending[FIXED_LARGE_GLYPHS], 1);

    wait_for_ahead();
    EXPECT_EQ(fixed_image_pending[FIXED_LARGE_GLYPHS], 0);
    EXPECT_TRUE(texture_holds_image(large_glyph_texture, LARGE_GLYPHS_PNG, LARGE_GLYPHS_PNG_LENGTH));
    release_fixed_image(FIXED_LARGE_GLYPHS);

    // a draw before the worker is done waits for it; a worker still busy is
    // waited for by release and by destroy_textures
    decode_fixed_image_ahead(FIXED_LARGE_GLYPHS);
    need_texture(FIXED_LARGE_GLYPHS);
    EXPECT_TRUE(texture_holds_image(large_glyph_texture, LARGE_GLYPHS_PNG, LARGE_GLYPHS_PNG_LENGTH));
    release_fixed_image(FIXED_LARGE_GLYPHS);
    decode_fixed_image_ahead(FIXED_LARGE_GLYPHS);
    release_fixed_image(FIXED_LARGE_GLYPHS);
    EXPECT_EQ(large_glyph_texture, nullptr);
    decode_fixed_image_ahead(FIXED_LARGE_GLYPHS);
    destroy_textures();
    EXPECT_EQ(fixed_image_pending[FIXED_LARGE_GLYPHS], 0);

    create_textures_when_needed(soft);
    decode_fixed_image_ahead(FIXED_LARGE_GLYPHS);
    SDL_Delay(50);
    decode_fixed_image_ahead(FIXED_LARGE_GLYPHS);
    EXPECT_EQ(fixed_image_pending[FIXED_LARGE_GLYPHS], 1);
    need_texture(FIXED_LARGE_GLYPHS);
    release_fixed_image(FIXED_LARGE_GLYPHS);
    EXPECT_NE(large_glyph_texture, nullptr);
    destroy_textures();
}

// Receives the text of the latest log message; an earlier one is overwritten.
std::string last_log;
void capture_log(void *, int, SDL_LogPriority, const char *message) { last_log = message; }

TEST_F(TextureTest, UndecodableImageLogsAndGivesNoTexture) {
    // The previous log function is saved here and put back before the ASSERT below, which may
    // leave the test early.
    SDL_LogOutputFunction old_fn;
    void *old_data;
    SDL_LogGetOutputFunction(&old_fn, &old_data);
    SDL_LogSetOutputFunction(capture_log, nullptr);
    last_log.clear();
    // Begins with the first four bytes of the PNG signature but breaks off from it at the fifth.
    // The bytes not listed are zero.
    static const unsigned char junk[64] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_EQ(nullptr, texture_from_image(junk, sizeof junk));
    SDL_LogSetOutputFunction(old_fn, old_data);
    const std::string prefix = "Kunne ikke læse indlejret billede: ";
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // the prefix.
    ASSERT_EQ(0u, last_log.rfind(prefix, 0)) << last_log;
    EXPECT_GT(last_log.size(), prefix.size()) << "the decoder's reason follows";
}

TEST_F(TextureTest, CreateTexturesMakesTheFixedSet) {
    create_textures(soft);
    EXPECT_EQ(soft, renderer);
    EXPECT_EQ(large_glyph_texture, nullptr);  // made for the few screens that show them
    need_texture(FIXED_LARGE_GLYPHS);
    struct {
        SDL_Texture *t;
        int w, h;
        SDL_BlendMode mode;
    } cases[] = {
        // on the software renderer the glow atlas holds the glow alone
        {sprite_atlas, 2048, 1408, SDL_BLENDMODE_BLEND}, {glow_atlas, 64, 64, SDL_BLENDMODE_ADD},
        {title_art_texture, 720, 360, SDL_BLENDMODE_BLEND}, {art_texture, 433, 300, SDL_BLENDMODE_BLEND},
        {small_glyph_texture, 4096, 448, SDL_BLENDMODE_BLEND},
        {large_glyph_texture, 4096, 1128, SDL_BLENDMODE_BLEND}, {white_texture, 2, 2, SDL_BLENDMODE_BLEND},
    };
    for (auto &c : cases) {
        ASSERT_NE(nullptr, c.t);
        int w = 0, h = 0;
        uint32_t format = 0;
        SDL_QueryTexture(c.t, &format, nullptr, &w, &h);
        EXPECT_EQ(c.w, w);
        EXPECT_EQ(c.h, h);
        EXPECT_EQ((uint32_t)SDL_PIXELFORMAT_ABGR8888, format);
        SDL_BlendMode mode;
        SDL_GetTextureBlendMode(c.t, &mode);
        EXPECT_EQ(c.mode, mode);
    }
    EXPECT_STREQ("1", SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY));
    EXPECT_NE(sprite_atlas, glow_atlas);

    // the two atlas textures keep their own modulation
    SDL_SetTextureColorMod(sprite_atlas, 10, 20, 30);
    SDL_SetTextureAlphaMod(sprite_atlas, 40);
    EXPECT_EQ("255 255 255 255", modulation_of(glow_atlas));
    SDL_SetTextureColorMod(glow_atlas, 1, 2, 3);
    EXPECT_EQ("10 20 30 40", modulation_of(sprite_atlas));
    SDL_SetTextureColorMod(sprite_atlas, 255, 255, 255);
    SDL_SetTextureAlphaMod(sprite_atlas, 255);
    SDL_SetTextureColorMod(glow_atlas, 255, 255, 255);

    // the glow atlas holds the atlas's glow
    auto surface_bytes = [] {
        SDL_RenderFlush(soft);
        const uint8_t *p = (const uint8_t *)surface->pixels;
        return std::vector<uint8_t>(p, p + (size_t)surface->pitch * surface->h);
    };
    const SDL_Rect glow_src = {1024, 1152, 64, 64}, glow_dst = {100, 100, 64, 64};
    SDL_SetRenderDrawColor(soft, 0, 0, 0, 255);
    SDL_RenderClear(soft);
    SDL_SetTextureBlendMode(sprite_atlas, SDL_BLENDMODE_ADD);
    SDL_RenderCopy(soft, sprite_atlas, &glow_src, &glow_dst);
    SDL_SetTextureBlendMode(sprite_atlas, SDL_BLENDMODE_BLEND);
    std::vector<uint8_t> from_atlas = surface_bytes();
    SDL_RenderClear(soft);
    SDL_RenderCopy(soft, glow_atlas, nullptr, &glow_dst);
    EXPECT_TRUE(surface_bytes() == from_atlas);

    // the white texture is opaque white
    SDL_SetRenderDrawColor(soft, 0, 0, 0, 255);
    SDL_RenderClear(soft);
    SDL_Rect dst = {10, 10, 4, 4};
    SDL_RenderCopy(soft, white_texture, nullptr, &dst);
    SDL_RenderFlush(soft);
    uint32_t v;
    memcpy(&v, (const uint8_t *)surface->pixels + 11 * surface->pitch + 11 * 4, 4);
    EXPECT_EQ(0xFFFFFFu, v & 0xFFFFFF);
}

}  // namespace

// In a headless run each texture is decoded straight into its own pixels:
// the same pixels as the image decoded on its own, the glow cut from them.
TEST_F(TextureTest, TexturesDecodedIntoTheirPixelsHoldTheImage) {
    create_textures_when_needed(soft, surface);
    need_texture(FIXED_SPRITES);
    need_texture(FIXED_SMALL_GLYPHS);
    // the glyph font comes row by row as its glyphs are drawn: its lower
    // rows are still clear after a draw of Latin digits from its first row
    {
        need_texture_rows(FIXED_SMALL_GLYPHS, 40);
        void *pixels;
        int pitch;
        ASSERT_EQ(SDL_LockTexture(small_glyph_texture, nullptr, &pixels, &pitch), 0);
        std::vector<uint8_t> clear((size_t)pitch * 100, 0);
        EXPECT_EQ(memcmp((uint8_t *)pixels + (size_t)pitch * 348, clear.data(), clear.size()), 0);
        SDL_UnlockTexture(small_glyph_texture);
        need_texture_rows(FIXED_SMALL_GLYPHS, 448);
    }
    struct {
        const char *what;
        SDL_Texture *t;
        const unsigned char *bytes;
        int32_t length;
        SDL_Rect part;
    } cases[] = {
        {"sprites", sprite_atlas, SPRITE_ATLAS_PNG, SPRITE_ATLAS_PNG_LENGTH, {0, 0, 2048, 1408}},
        {"glow", glow_atlas, SPRITE_ATLAS_PNG, SPRITE_ATLAS_PNG_LENGTH, {1024, 1152, 64, 64}},
        {"small glyphs", small_glyph_texture, SMALL_GLYPHS_PNG, SMALL_GLYPHS_PNG_LENGTH, {0, 0, 4096, 448}},
        {"city 12", city_background(12), CITY_IMAGE_BYTES[12], *CITY_IMAGE_LENGTHS[12], {0, 0, 960, 640}},
    };
    for (auto &c : cases) {
        ASSERT_NE(c.t, nullptr) << c.what;
        int w, h, channels;
        unsigned char *want = stbi_load_from_memory(c.bytes, c.length, &w, &h, &channels, 4);
        ASSERT_NE(want, nullptr) << c.what;
        void *pixels;
        int pitch, tw, th, access;
        SDL_QueryTexture(c.t, nullptr, &access, &tw, &th);
        EXPECT_EQ(access, SDL_TEXTUREACCESS_STREAMING) << c.what << ": its pixels are the surface's";
        EXPECT_EQ(tw, c.part.w) << c.what;
        EXPECT_EQ(th, c.part.h) << c.what;
        ASSERT_EQ(SDL_LockTexture(c.t, nullptr, &pixels, &pitch), 0) << c.what;
        bool same = true;
        for (int y = 0; y < c.part.h && same; y++)
            same = memcmp((const uint8_t *)pixels + (size_t)y * pitch,
                          want + ((size_t)(c.part.y + y) * w + c.part.x) * 4, (size_t)c.part.w * 4) == 0;
        SDL_UnlockTexture(c.t);
        EXPECT_TRUE(same) << c.what;
        stbi_image_free(want);
    }
    destroy_textures();
}
