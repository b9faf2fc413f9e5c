// The browser side of the game: fetching a language's pictures and the frame
// loop. The page's script (page.js) does the fetching and shows the progress.
#include "web/page.h"

#include <emscripten.h>

#include <cstdint>

#include "text/language.h"

// 1 in the page's program, 0 in the node build (web/embed.cmake)
extern "C" const int32_t LANGUAGE_IMAGES_FETCHED;

enum : uint8_t { IMAGES_ABSENT, IMAGES_COMING, IMAGES_HERE };
static uint8_t language_images[LANGUAGE_COUNT];

extern "C" EMSCRIPTEN_KEEPALIVE void page_language_arrived(int index) {
    if (index >= 0 && index < LANGUAGE_COUNT) language_images[index] = IMAGES_HERE;
}

// clang-format off
EM_JS(void, fetch_language_images, (int index, const char *code, const uint8_t *atlas, int atlas_size,
                                     const uint8_t *logo, int logo_size), {
    const name = UTF8ToString(code);
    const put = (buffer, at, size) => {
        if (buffer && buffer.byteLength === size) HEAPU8.set(new Uint8Array(buffer), at);
        else err("Pjokflyv: the pictures of language " + name + " did not arrive whole");
    };
    Module.fetchLanguage(name, atlas_size, logo_size).then(([a, l]) => {
        put(a, atlas, atlas_size);
        put(l, logo, logo_size);
    }).finally(() => Module._page_language_arrived(index));
});
// clang-format on

static void request_language(int index) {
    if (language_images[index] != IMAGES_ABSENT) return;
    language_images[index] = IMAGES_COMING;
    const LanguageRecord &l = language_table[index];
    fetch_language_images(index, l.code, l.piece_atlas, l.piece_atlas_size, l.logo_image, l.logo_image_size);
}

bool page_language_ready(int index) {
    if (!LANGUAGE_IMAGES_FETCHED || index < 0 || index >= LANGUAGE_COUNT) return true;
    static int first_language = -1;
    if (first_language < 0) first_language = index;
    request_language(index);
    if (language_images[index] != IMAGES_HERE) return false;
    // someone going through the languages with L: have the neighbours ready
    if (index != first_language) {
        request_language((index + 1) % LANGUAGE_COUNT);
        request_language((index + LANGUAGE_COUNT - 1) % LANGUAGE_COUNT);
    }
    return true;
}

void page_frame_drawn(int app_state) {
    EM_ASM(if (Module.frameDrawn) Module.frameDrawn($0), app_state);
}

void page_main_loop(void (*frame)(void)) {
    // 0: at the browser's own frame rate; the game's steps keep their 1/60 s
    emscripten_set_main_loop(frame, 0, 1);
}
