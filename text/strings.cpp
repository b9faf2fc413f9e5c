// Localized strings: a string's run of pieces and placeholders laid out
// from the language's tables and drawn from its atlas, arguments in glyph
// text or as nested strings; and the title logo.
#include "text/strings.h"

#include "render/textures.h"

#include <cstdlib>

SDL_Texture *piece_texture = nullptr;
int32_t piece_texture_language = -1;
SDL_Texture *logo_texture = nullptr;
int32_t logo_texture_language = -1;
int32_t logo_texture_w = 0, logo_texture_h = 0;

// start of the run that a draw of this size uses, and the scale of its pieces
static uint16_t choose_run(const LanguageRecord &l, StringId id, int large, float *piece_scale) {
    *piece_scale = 1.0f;
    if (large && l.string_variants[2 * id + 1] != NO_VARIANT) return l.string_variants[2 * id + 1];
    if (large) *piece_scale = UPSCALE_FACTOR;
    return l.string_variants[2 * id];
}

static int highest_placeholder(const LanguageRecord &l, uint16_t start) {
    if (start == NO_VARIANT) return 0;
    int highest = 0;
    for (int i = 0; i < MAX_LAYOUT_ITEMS && l.piece_sequences[start + i] != 0; i++)
        if (-l.piece_sequences[start + i] > highest) highest = -l.piece_sequences[start + i];
    return highest;
}

int layout_string(StringId id, int large, const char *const *args, int arg_count, LayoutItem *items,
                  float *total_width, float *piece_scale) {
    *total_width = 0.0f;
    *piece_scale = 1.0f;
    if (id >= STRING_COUNT) return 0;
    const LanguageRecord &l = language_table[current_language];
    float p;
    uint16_t start = choose_run(l, id, large, &p);
    *piece_scale = p;
    if (start == NO_VARIANT) return 0;

    float total = 0.0f;
    int n = 0;
    for (; n < MAX_LAYOUT_ITEMS; n++) {
        int16_t e = l.piece_sequences[start + n];
        if (e == 0) break;
        LayoutItem &item = items[n];
        item.piece = -1;
        item.text = nullptr;
        item.nested = -1;
        if (e > 0) {
            item.piece = e - 1;
            item.width = (float)(l.piece_rects[e - 1].w - 2 * PIECE_MARGIN) * 0.5f * p;
        } else {
            int k = -e;
            const char *text = (k <= arg_count && args && args[k - 1]) ? args[k - 1] : "";
            if ((unsigned char)text[0] == STRING_REF_MARK) {
                // a negative or huge reference names no string, like an id above 81
                long ref = strtol(text + 1, nullptr, 10);
                item.nested = ref >= 0 && ref < STRING_COUNT ? (int32_t)ref : STRING_COUNT;
                LayoutItem inner[MAX_LAYOUT_ITEMS];
                float inner_scale;
                layout_string((StringId)item.nested, large, nullptr, 0, inner, &item.width, &inner_scale);
            } else {
                item.text = text;
                item.width = (float)(measure_glyph_text(text, large) - (large ? 6 : 4));
            }
        }
        total += item.width;
    }
    *total_width = total;
    return n;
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
            const PieceRect &r = l.piece_rects[item.piece];
            if (piece_texture) {
                SDL_Rect src = {r.x, r.y, r.w, r.h};
                SDL_FRect dst = {left - (float)PIECE_MARGIN * half, baseline - (float)r.ascent * half,
                                 (float)r.w * half, (float)r.h * half};
                SDL_SetTextureColorMod(piece_texture, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
                SDL_SetTextureAlphaMod(piece_texture, (colour >> 24) & 0xFF);
                SDL_RenderCopyF(renderer, piece_texture, &src, &dst);
            }
        } else if (item.nested >= 0) {
            render_layout((StringId)item.nested, large, colour, nullptr, 0, left, y, s);
        } else {
            draw_glyph_text(item.text, large, ALIGN_LEFT, colour, left - (large ? 4.0f : 3.0f) * s, y, s);
        }
        cursor = rtl ? cursor - w : cursor + w;
    }
}

static void make_piece_texture(void) {
    if (piece_texture && piece_texture_language == current_language) return;
    if (!renderer) return;  // nothing to draw with yet
    if (piece_texture) SDL_DestroyTexture(piece_texture);
    const LanguageRecord &l = language_table[current_language];
    piece_texture = texture_from_image(l.piece_atlas, l.piece_atlas_size);
    piece_texture_language = current_language;
}

int draw_string_fit(StringId id, int x, int y, int large, int32_t align, uint32_t colour, int max_width,
                    StringArgs given) {
    if (id >= STRING_COUNT) return 0;
    make_piece_texture();

    const LanguageRecord &l = language_table[current_language];
    float unused;
    int count = highest_placeholder(l, choose_run(l, id, large, &unused));
    int source = highest_placeholder(language_table[SOURCE_LANGUAGE], language_table[SOURCE_LANGUAGE].string_variants[2 * id]);
    if (source > count) count = source;
    if (count > MAX_STRING_ARGS) count = MAX_STRING_ARGS;
    const char *args[MAX_STRING_ARGS] = {nullptr, nullptr, nullptr, nullptr};
    int i = 0;
    for (const char *text : given)
        if (i < MAX_STRING_ARGS) args[i++] = text;

    LayoutItem items[MAX_LAYOUT_ITEMS];
    float total, p;
    layout_string(id, large, args, count, items, &total, &p);
    float s = 1.0f;
    if (max_width > 0 && total > (float)max_width) s = (float)max_width / total;
    float fx = (float)x;
    if (align == ALIGN_RIGHT)
        fx = (float)x - total * s;
    else if (align == ALIGN_CENTRE)
        fx = (float)x - 0.5f * total * s;
    float fy = (float)y + (1.0f - s) * (float)(large ? LARGE_LINE_HEIGHT : NORMAL_LINE_HEIGHT) * 0.5f;
    render_layout(id, large, colour, args, count, fx, fy, s);
    return (int)(total * s);
}

int draw_string(StringId id, int x, int y, int large, int32_t align, uint32_t colour, StringArgs args) {
    return draw_string_fit(id, x, y, large, align, colour, DEFAULT_TEXT_WIDTH, args);
}

int draw_title_logo(int x, int y, int height) {
    if (logo_texture_language != current_language && renderer) {
        if (logo_texture) SDL_DestroyTexture(logo_texture);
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
