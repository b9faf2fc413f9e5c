// pjok_lang_sheets: a contact sheet per language, drawn by the game's own
// string drawing on SDL's software renderer, for reviewing the bake.
//
//   pjok_lang_sheets OUT_DIR [CODE...]
//
// Writes OUT_DIR/sheet_<code>.png (all 32 languages without codes): on the
// left every string in the normal size, on the right the logo and every
// string that has a large size; placeholders are filled with sample numbers
// and {1} of string 7 with the language's own name. Right-to-left languages
// are right-aligned in their columns.
#include "render/text_draw.h"
#include "render/textures.h"
#include "text/glyphs.h"
#include "text/language.h"
#include "text/strings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

enum {
    SHEET_W = 2000,
    SHEET_H = 6200,  // room for the taller rows of Urdu
    COLUMN_W = 1000,
    NORMAL_ROW = 30,
    LARGE_ROW = 52,
    LABEL_W = 44,
};

// the row pitch of a size: more for a language whose pieces are taller
static int row_pitch(int large) {
    const LanguageRecord &l = language_table[get_language()];
    int tallest = 0;
    for (int id = 3; id < STRING_COUNT; id++) {
        uint16_t start = l.string_variants[2 * id + large];
        if (start == 0xFFFF) continue;
        for (int i = 0; l.piece_sequences[start + i] != 0; i++)
            if (l.piece_sequences[start + i] > 0) tallest = std::max(tallest, (int)l.piece_rects[l.piece_sequences[start + i] - 1].h);
    }
    return large ? std::max((int)LARGE_ROW, LARGE_ROW + (tallest - 116) / 2) : std::max((int)NORMAL_ROW, NORMAL_ROW + (tallest - 68) / 2);
}

// The large variant of a string sits at the odd index of its pair: string 7 looks at entry 15, and
// 0xFFFF there means it has no large size.
static bool has_large(int id) {
    return language_table[get_language()].string_variants[2 * id + 1] != 0xFFFF;
}

// the height the two columns fill, at least the sheets' usual one
static int sheet_height(void) {
    int normal = 0, large = 0;
    for (int id = 0; id < STRING_COUNT; id++) {
        if (id == 2) continue;
        normal++;
        large += has_large(id);
    }
    return std::min((int)SHEET_H, std::max({3380, 28 + normal * row_pitch(0), 144 + large * row_pitch(1)}));
}

// Strings with placeholders get their values here; one that gains a placeholder needs its own
// case, as the default passes none.
static int draw_sample(int id, int x, int y, int large, int32_t align, uint32_t colour, int max_width) {
    switch (id) {
    case STR_HELP_LANGUAGE:
        return draw_string_fit(id, x, y, large, align, colour, max_width, {format_string_ref(STR_LANGUAGE_NAME)});
    case STR_TABLE_LEVEL:
    case STR_INTRO_LEVEL:
        return draw_string_fit(id, x, y, large, align, colour, max_width, {format_number(7)});
    case STR_POINTS:
        return draw_string_fit(id, x, y, large, align, colour, max_width, {format_number(12500)});
    case STR_HUD_LEVEL:
        return draw_string_fit(id, x, y, large, align, colour, max_width, {format_number(3), format_number(50)});
    case STR_INTRO_GOAL:
        return draw_string_fit(id, x, y, large, align, colour, max_width, {format_number(4), format_number(2)});
    case STR_BONUS:
        return draw_string_fit(id, x, y, large, align, colour, max_width, {format_number(500)});
    default:
        return draw_string_fit(id, x, y, large, align, colour, max_width);
    }
}

static void draw_column(int column, int large) {
    const uint32_t LABEL = 0xFF8C8070, TEXT = large ? 0xFF78DEFF : 0xFFFFFFFF;
    bool rtl = language_table[get_language()].right_to_left;
    int left = column * COLUMN_W + LABEL_W, right = (column + 1) * COLUMN_W - 12;
    int y = 8 + (row_pitch(large) - (large ? LARGE_ROW : NORMAL_ROW)) / 2;
    if (large) {
        draw_title_logo(left, y, 104);
        y += 116;
    }
    for (int id = 0; id < STRING_COUNT; id++) {
        if (large ? !has_large(id) || id == 2 : id == 2) continue;
        char label[12];
        snprintf(label, sizeof label, "%d", id);
        draw_glyph_text_at(label, column * COLUMN_W + 6, y + (large ? 12 : 2), 0, ALIGN_LEFT, LABEL);
        draw_sample(id, rtl ? right : left, y, large, rtl ? ALIGN_RIGHT : ALIGN_LEFT, TEXT, right - left);
        y += row_pitch(large);
    }
}

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: pjok_lang_sheets OUT_DIR [CODE...]\n");
        return 2;
    }
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, SHEET_W, SHEET_H, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer *soft = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!soft) {
        fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    create_textures(soft);
    stbi_write_png_compression_level = 2;  // big sheets; speed over size
    int written = 0;
    for (int i = 0; i < LANGUAGE_COUNT; i++) {
        bool wanted = argc == 2;
        for (int a = 2; a < argc; a++) wanted = wanted || !strcmp(argv[a], language_code(i));
        if (!wanted) continue;
        set_language((uint32_t)i);
        SDL_SetRenderDrawColor(soft, 28, 36, 56, 255);
        SDL_RenderClear(soft);
        SDL_SetRenderDrawColor(soft, 44, 56, 84, 255);
        SDL_Rect divider = {COLUMN_W - 1, 0, 2, SHEET_H};
        SDL_RenderFillRect(soft, &divider);
        draw_column(0, 0);
        draw_column(1, 1);
        SDL_RenderPresent(soft);
        std::string path = std::string(argv[1]) + "/sheet_" + language_code(i) + ".png";
        int h = sheet_height();
        if (!stbi_write_png(path.c_str(), SHEET_W, h, 4, surface->pixels, surface->pitch)) {
            fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        written++;
    }
    printf("%d contact sheets in %s\n", written, argv[1]);
    return 0;
}
