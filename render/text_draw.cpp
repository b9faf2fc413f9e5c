// Drawing text: glyph text from the two glyph atlases, and the localized
// strings from the current language's piece atlas (laid out by text/strings.h).
#include "render/text_draw.h"

#include "render/copy_cache.h"
#include "render/textures.h"

SDL_Texture *piece_texture = nullptr;
int32_t piece_texture_language = -1;
// On a known software target the atlas is kept as decoded, grey and alpha,
// half the memory of its RGBA texture: each piece is drawn from a copy
// stretched from it, and the texture is made only for a piece that cannot be.
// It is decoded from the top down as far as the pieces drawn need.
static GreyImage piece_grey = {nullptr, 0, 0};
static RowDecode *piece_decode = nullptr;

void forget_piece_grey(void) {
    copy_cache_forget_grey(&piece_grey);
    row_decode_end(piece_decode);
    piece_decode = nullptr;
    piece_grey = GreyImage{nullptr, 0, 0};
}

struct GreyAtlas {
    RowDecode *decode;  // null: none
    uint8_t *pixels;
    int w, h;
    bool whole;  // every row decoded
};

// every row of a language's atlas, grey and alpha; ended with row_decode_end
static GreyAtlas decode_grey_atlas(int32_t language) {
    const LanguageRecord &l = language_table[language];
    GreyAtlas a = {nullptr, nullptr, 0, 0, false};
    a.decode = row_decode_begin(l.piece_atlas, l.piece_atlas_size, 2, nullptr, &a.w, &a.h, &a.pixels);
    if (!a.decode) SDL_Log("Kunne ikke læse indlejret billede: %s", "no picture header");
    a.whole = a.decode && row_decode_rows(a.decode, a.h);
    return a;
}

// The window's atlas of the language that may come next, decoded grey on a
// worker; made into the atlas texture when that language comes. Lives until
// then, until another language is asked for, or destroy_textures.
static SDL_Thread *ahead_worker = nullptr;
static int32_t ahead_language = -1;
static GreyAtlas ahead_atlas = {nullptr, nullptr, 0, 0, false};

static int ahead_thread(void *) {
    ahead_atlas = decode_grey_atlas(ahead_language);
    return 0;
}

static void wait_for_ahead(void) {
    if (ahead_worker) SDL_WaitThread(ahead_worker, nullptr);
    ahead_worker = nullptr;
}

void forget_language_ahead(void) {
    wait_for_ahead();
    row_decode_end(ahead_atlas.decode);
    ahead_atlas = GreyAtlas{nullptr, nullptr, 0, 0, false};
    ahead_language = -1;
}

void decode_language_ahead(int32_t language) {
    // only the software renderer makes its atlas from the grey image
    if (language == ahead_language || (uint32_t)language >= (uint32_t)LANGUAGE_COUNT || !renderer ||
        !fixed_images_ahead() || !copy_cache_wanted() || copy_cache_target_known())
        return;
    forget_language_ahead();
    if (language == piece_texture_language && piece_texture) return;
    ahead_language = language;
    ahead_worker = SDL_CreateThread(ahead_thread, "decode", nullptr);
    if (!ahead_worker) ahead_language = -1;
}

SDL_Texture *logo_texture = nullptr;
int32_t logo_texture_language = -1;
int32_t logo_texture_w = 0, logo_texture_h = 0;

int32_t draw_glyph_text(const char *text, int large, int32_t align, uint32_t colour, float x, float y,
                        float scale) {
    const int16_t *cell_x = large ? LARGE_GLYPH_X : SMALL_GLYPH_X;
    const int16_t *cell_y = large ? LARGE_GLYPH_Y : SMALL_GLYPH_Y;
    const int16_t *widths = large ? LARGE_GLYPH_W : SMALL_GLYPH_W;
    const int32_t image = large ? FIXED_LARGE_GLYPHS : FIXED_SMALL_GLYPHS;
    need_texture(image);
    SDL_Texture *texture = large ? large_glyph_texture : small_glyph_texture;
    int cell_h = large ? LARGE_GLYPH_HEIGHT : SMALL_GLYPH_HEIGHT;

    float total = (float)measure_glyph_text(text, large) * scale;
    if (align == ALIGN_RIGHT)
        x -= total;
    else if (align == ALIGN_CENTRE)
        x -= 0.5f * total;
    SDL_SetTextureColorMod(texture, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    SDL_SetTextureAlphaMod(texture, (colour >> 24) & 0xFF);
    const char *p = text;
    while (int32_t c = decode_utf8_char(&p)) {
        int32_t i = glyph_index(c);
        int w = widths[i];
        SDL_Rect src = {cell_x[i], cell_y[i], 2 * w, 2 * cell_h};
        SDL_FRect dst = {x, y, (float)w * scale, (float)cell_h * scale};
        need_texture_rows(image, src.y + src.h);
        copy_scaled(texture, &src, &dst);
        x += (float)(w - GLYPH_ADVANCE_OVERLAP) * scale;
    }
    return (int32_t)total;
}

int32_t draw_glyph_text_at(const char *text, int32_t x, int32_t y, int large, int32_t align,
                           uint32_t colour) {
    return draw_glyph_text(text, large, align, colour, (float)x, (float)y, 1.0f);
}

// one piece with its text's left edge at left on the baseline, atlas px times half
static void draw_piece(const PieceRect &r, uint32_t colour, float left, float baseline, float half) {
    SDL_Rect src = {r.x, r.y, r.w, r.h};
    SDL_FRect dst = {left - (float)r.margin_left * half, baseline - (float)r.ascent * half, (float)r.w * half,
                     (float)r.h * half};
    if (piece_grey.pixels && !piece_texture) {
        if (!row_decode_rows(piece_decode, r.y + r.h)) return;
        if (!copy_scaled_grey(&piece_grey, &src, &dst, colour) && row_decode_rows(piece_decode, piece_grey.h))
            piece_texture = texture_from_grey(piece_grey.pixels, piece_grey.w, piece_grey.h);
    }
    if (piece_texture) {
        SDL_SetTextureColorMod(piece_texture, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        SDL_SetTextureAlphaMod(piece_texture, (colour >> 24) & 0xFF);
        copy_scaled(piece_texture, &src, &dst);
    }
}

void render_layout(StringId id, int large, uint32_t colour, const char *const *args, int arg_count, float x,
                   float y, float scale) {
    LayoutItem items[MAX_LAYOUT_ITEMS];
    float total, p;
    int n = layout_string(id, large, args, arg_count, items, &total, &p);
    if (n == 0) return;
    const LanguageRecord &l = language_table[current_language];
    float s = scale;
    float half = p * s * 0.5f;
    float baseline = y + (float)(large ? LARGE_BASELINE : NORMAL_BASELINE) * s;
    bool rtl = l.right_to_left != 0;
    float cursor = rtl ? x + total * s : x;
    for (int i = 0; i < n; i++) {
        const LayoutItem &item = items[i];
        float w = item.width * s;
        float left = rtl ? cursor - w : cursor;
        if (item.piece >= 0) {
            draw_piece(l.piece_rects[item.piece], colour, left, baseline, half);
        } else if (item.digits) {
            // a large draw takes the large digit pieces, at the layout's scale
            float at = left;
            for (const char *d = item.text; *d; d++) {
                const PieceRect &r = l.piece_rects[l.digit_pieces[(large ? 10 : 0) + (*d - '0')] - 1];
                draw_piece(r, colour, at, baseline, s * 0.5f);
                at += (float)(r.w - r.margin_left - r.margin_right) * s * 0.5f;
            }
        } else if (item.nested >= 0) {
            render_layout((StringId)item.nested, large, colour, nullptr, 0, left, y, s);
        } else {
            draw_glyph_text(item.text, large, ALIGN_LEFT, colour, left - (large ? 4.0f : 3.0f) * s, y, s);
        }
        cursor = rtl ? cursor - w : cursor + w;
    }
}

void make_piece_texture(void) {
    if ((piece_texture || piece_grey.pixels) && piece_texture_language == current_language) return;
    if (!renderer) return;  // nothing to draw with yet
    destroy_image_texture(&piece_texture);
    forget_piece_grey();
    const LanguageRecord &l = language_table[current_language];
    if (copy_cache_target_known()) {
        int w = 0, h = 0;
        uint8_t *pixels = nullptr;
        piece_decode = row_decode_begin(l.piece_atlas, l.piece_atlas_size, 2, nullptr, &w, &h, &pixels);
        if (!piece_decode) SDL_Log("Kunne ikke læse indlejret billede: %s", "no picture header");
        piece_grey.pixels = pixels;
        piece_grey.w = w;
        piece_grey.h = h;
    } else if (copy_cache_wanted()) {
        // decoded grey and spread into the texture: no RGBA copy of the
        // image is held beside it
        if (ahead_language == current_language) {
            wait_for_ahead();
            if (ahead_atlas.whole) piece_texture = texture_from_grey(ahead_atlas.pixels, ahead_atlas.w, ahead_atlas.h);
            forget_language_ahead();
        } else {
            GreyAtlas a = decode_grey_atlas(current_language);
            if (a.whole) piece_texture = texture_from_grey(a.pixels, a.w, a.h);
            row_decode_end(a.decode);
        }
    } else {
        piece_texture = texture_from_image(l.piece_atlas, l.piece_atlas_size, true);
    }
    piece_texture_language = current_language;
}

int draw_string_fit(StringId id, int x, int y, int large, int32_t align, uint32_t colour, int max_width,
                    StringArgs given) {
    if (id >= STRING_COUNT) return 0;
    make_piece_texture();

    int count = string_arg_count(id, large);
    const char *args[MAX_STRING_ARGS] = {nullptr, nullptr, nullptr, nullptr};
    int i = 0;
    // Texts past the array's end are dropped, and unfilled entries stay null.
    for (const char *text : given)
        if (i < MAX_STRING_ARGS) args[i++] = text;

    LayoutItem items[MAX_LAYOUT_ITEMS];
    float total, p;
    layout_string(id, large, args, count, items, &total, &p);
    float s = 1.0f;
    // Only shrinks, never enlarges: total 400 with max_width 300 gives s = 0.75, and a centred
    // string at x = 480 then starts at 330.
    if (max_width > 0 && total > (float)max_width) s = (float)max_width / total;
    float fx = (float)x;
    if (align == ALIGN_RIGHT)
        fx = (float)x - total * s;
    else if (align == ALIGN_CENTRE)
        fx = (float)x - 0.5f * total * s;
    // Half the lost line height goes above the text, keeping it vertically centred in its
    // full-size line.
    float fy = (float)y + (1.0f - s) * (float)(large ? LARGE_LINE_HEIGHT : NORMAL_LINE_HEIGHT) * 0.5f;
    render_layout(id, large, colour, args, count, fx, fy, s);
    return (int)(total * s);
}

int draw_string(StringId id, int x, int y, int large, int32_t align, uint32_t colour, StringArgs args) {
    return draw_string_fit(id, x, y, large, align, colour, DEFAULT_TEXT_WIDTH, args);
}

int draw_title_logo(int x, int y, int height) {
    if (logo_texture_language != current_language && renderer) {
        destroy_image_texture(&logo_texture);
        const LanguageRecord &l = language_table[current_language];
        logo_texture = texture_from_image(l.logo_image, l.logo_image_size);
        logo_texture_language = current_language;
        // a failed decode keeps the last known size
        if (logo_texture) SDL_QueryTexture(logo_texture, nullptr, nullptr, &logo_texture_w, &logo_texture_h);
    }
    int width = logo_texture_h ? height * logo_texture_w / logo_texture_h : 0;
    if (x >= -999 && logo_texture) {
        SDL_Rect dst = {x, y, width, height};
        SDL_RenderCopy(renderer, logo_texture, nullptr, &dst);
    }
    return width;
}
