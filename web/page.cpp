// The browser side of the game: fetching the pictures of cities and languages
// when they are first needed, the frame loop, and what the page's own
// controls say to the game. The page's script (page.js) does the fetching,
// shows the progress and draws the touch controls.
#include "web/page.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>

#include "app/page_link.h"
#include "assets/assets.h"
#include "game/game.h"
#include "platform/platform.h"
#include "render/text_draw.h"
#include "render/textures.h"
#include "text/language.h"

// 1 in the page's program, 0 in the node build, which carries them all (web/embed.cmake)
extern "C" const int32_t PAGE_IMAGES_FETCHED;

// A language comes in two steps: first its atlas with only the title
// screen's pieces (a seventh of the bytes) and its logo, then the whole atlas.
enum : uint8_t { IMAGES_ABSENT, IMAGES_COMING, IMAGES_TITLE_ONLY, IMAGES_REST_COMING, IMAGES_HERE };
// cities first, then languages, then the two glyph fonts, which the title
// screen's first frame does without: they are sent for once it is shown
enum { GLYPH_SETS = CITY_COUNT + LANGUAGE_COUNT, PICTURE_SETS = GLYPH_SETS + 2 };
static uint8_t picture_state[PICTURE_SETS];
static bool city_missing;
static bool first_frame_drawn;

static bool is_language(int set) { return set >= CITY_COUNT && set < GLYPH_SETS; }

// fetches "name" into the room at `at` of `size` bytes (the file may be
// smaller when not exact), and then a second file (none when second is
// empty); then page_pictures_arrived(set)
// clang-format off
EM_JS(void, fetch_pictures, (int set, const char *first, const uint8_t *at, int size, int exact,
                             const char *second, const uint8_t *at2, int size2), {
    const names = [UTF8ToString(first), UTF8ToString(second)];
    const put = (buffer, name, to, n, whole) => {
        if (buffer && (buffer.byteLength === n || (!whole && buffer.byteLength <= n))) HEAPU8.set(new Uint8Array(buffer), to);
        else err("Pjokflyv: the picture " + name + " did not arrive whole");
    };
    Promise.all([Module.fetchPicture(names[0], exact ? size : 0), names[1] ? Module.fetchPicture(names[1], size2) : null])
        .then(([a, b]) => {
            put(a, names[0], at, size, exact);
            if (names[1]) put(b, names[1], at2, size2, 1);
        }).finally(() => Module._page_pictures_arrived(set));
});
// clang-format on

static void request_rest(int set) {
    if (picture_state[set] != IMAGES_TITLE_ONLY) return;
    picture_state[set] = IMAGES_REST_COMING;
    const LanguageRecord &l = language_table[set - CITY_COUNT];
    char name[48];
    snprintf(name, sizeof name, "lang/atlas_%s.png", l.code);
    fetch_pictures(set, name, l.piece_atlas, l.piece_atlas_size, 1, "", nullptr, 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void page_pictures_arrived(int set) {
    if (set < 0 || set >= PICTURE_SETS) return;
    if (is_language(set) && picture_state[set] == IMAGES_COMING) {
        picture_state[set] = IMAGES_TITLE_ONLY;
        if (first_frame_drawn) request_rest(set);
        return;
    }
    // the texture made from the title screen's atlas is made again from the whole one
    if (is_language(set) && set - CITY_COUNT == piece_texture_language) piece_texture_language = -1;
    picture_state[set] = IMAGES_HERE;
}

static void request(int set) {
    if (picture_state[set] != IMAGES_ABSENT) return;
    picture_state[set] = IMAGES_COMING;
    char first[48], second[48];
    if (set >= GLYPH_SETS) {
        const bool small = set == GLYPH_SETS;
        fetch_pictures(set, small ? "glyphs_small.png" : "glyphs_large.png", small ? SMALL_GLYPHS_PNG : LARGE_GLYPHS_PNG,
                       small ? SMALL_GLYPHS_PNG_LENGTH : LARGE_GLYPHS_PNG_LENGTH, 1, "", nullptr, 0);
        return;
    }
    if (set < CITY_COUNT) {
        snprintf(first, sizeof first, "cities/city_%02d.jpg", set);
        fetch_pictures(set, first, CITY_IMAGE_BYTES[set], *CITY_IMAGE_LENGTHS[set], 1, "", nullptr, 0);
        return;
    }
    const LanguageRecord &l = language_table[set - CITY_COUNT];
    snprintf(first, sizeof first, "lang/atlas_%s_title.png", l.code);
    snprintf(second, sizeof second, "lang/logo_%s.png", l.code);
    fetch_pictures(set, first, l.piece_atlas, l.piece_atlas_size, 0, second, l.logo_image, l.logo_image_size);
}



bool page_city_ready(int city) {
    if (!PAGE_IMAGES_FETCHED || city < 0 || city >= CITY_COUNT) return true;
    request(city);
    // the title screen and the levels go on to the next city, once the first frame is out
    if (first_frame_drawn) request((city + 1) % CITY_COUNT);
    if (picture_state[city] == IMAGES_HERE) return true;
    city_missing = true;
    return false;
}

bool page_image_ready(int image) {
    if (!PAGE_IMAGES_FETCHED || (image != FIXED_SMALL_GLYPHS && image != FIXED_LARGE_GLYPHS)) return true;
    if (!first_frame_drawn) return false;
    const int set = GLYPH_SETS + (image == FIXED_LARGE_GLYPHS);
    request(set);
    return picture_state[set] == IMAGES_HERE;
}

bool page_language_ready(int index) {
    if (!PAGE_IMAGES_FETCHED || index < 0 || index >= LANGUAGE_COUNT) return true;
    static int first_language = -1;
    if (first_language < 0) first_language = index;
    request(CITY_COUNT + index);
    const uint8_t state = picture_state[CITY_COUNT + index];
    // the title screen does with its own pieces; the rest of the game waits for them all
    const bool title_part = state == IMAGES_TITLE_ONLY || state == IMAGES_REST_COMING;
    if (state != IMAGES_HERE && !(title_part && page_view().on_title)) {
        request_rest(CITY_COUNT + index);
        return false;
    }
    // someone going through the languages with L: have the neighbours ready
    if (index != first_language) {
        request(CITY_COUNT + (index + 1) % LANGUAGE_COUNT);
        request(CITY_COUNT + (index + LANGUAGE_COUNT - 1) % LANGUAGE_COUNT);
    }
    return true;
}

// the bits the touch controls hold; a bit that comes and goes between two
// frames still counts once, as a key's does
static uint8_t touch_bits;

extern "C" EMSCRIPTEN_KEEPALIVE void page_touch(int bits) {
    const uint8_t b = (uint8_t)bits & (INPUT_RIGHT | INPUT_LEFT | INPUT_UP | INPUT_DOWN | INPUT_BOMB | INPUT_BOMB_ALT);
    if (program_takes_flying_keys()) program_latch_bits((uint8_t)(b & ~touch_bits));
    touch_bits = b;
}

uint8_t page_held_bits(void) {
    return program_takes_flying_keys() ? touch_bits : 0;
}

// a key pressed and let go, as the keyboard's (SDL_Keycode)
extern "C" EMSCRIPTEN_KEEPALIVE void page_key(int key) {
    program_key_tap(key);
}

// letters from the page's own keyboard or the browser's, for the name
extern "C" EMSCRIPTEN_KEEPALIVE void page_text(const char *utf8) {
    program_text(utf8);
}

// the page went out of sight: a game pauses, as on the desktop when the window loses focus
extern "C" EMSCRIPTEN_KEEPALIVE void page_hidden(void) {
    touch_bits = 0;
    program_pause();
}

// the name entry was just left for the title: the page may send the game on
static void tell_name_entered(void) {
    static bool was_naming = false;
    const PageView v = page_view();
    if (was_naming && v.on_title) EM_ASM(if (Module.nameEntered) Module.nameEntered(UTF8ToString($0)), v.name);
    was_naming = v.on_name_entry;
}

void page_frame_drawn(int app_state) {
    tell_name_entered();
    static int shown_language = -1;
    const int language = get_language();
    if (language != shown_language) {
        shown_language = language;
        EM_ASM(if (Module.languageShown) Module.languageShown(UTF8ToString($0)), language_code(language));
    }
    const PageView v = page_view();
    EM_ASM(if (Module.frameDrawn) Module.frameDrawn($0, $1, $2, $3, $4, $5, $6), app_state, city_missing, v.paused,
           v.ui_ticks, v.water, v.heli_x, v.heli_y);
    if (!city_missing && !first_frame_drawn) {
        first_frame_drawn = true;
        for (int set = CITY_COUNT; set < GLYPH_SETS; set++) request_rest(set);
        page_image_ready(FIXED_SMALL_GLYPHS);
        page_image_ready(FIXED_LARGE_GLYPHS);
    }
    city_missing = false;
}

void page_main_loop(void (*frame)(void)) {
    // 0: at the browser's own frame rate; the game's steps keep their 1/60 s
    emscripten_set_main_loop(frame, 0, 1);
}
