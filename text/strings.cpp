// Localized strings: a string's run of pieces and placeholders laid out
// from the language's tables, arguments in glyph text or as nested strings.
#include "text/strings.h"

#include <cstdlib>

// atlas px of text in a piece, without its margins
static float piece_advance(const PieceRect &r) { return (float)(r.w - r.margin_left - r.margin_right); }

// start of the run that a draw of this size uses, and the scale of its pieces
static uint16_t choose_run(const LanguageRecord &l, StringId id, int large, float *piece_scale) {
    *piece_scale = 1.0f;
    if (large && l.string_variants[2 * id + 1] != NO_VARIANT) return l.string_variants[2 * id + 1];
    if (large) *piece_scale = UPSCALE_FACTOR;
    return l.string_variants[2 * id];
}

// the advance of a text of ASCII digits alone drawn from the language's
// digit pieces; 0 for any other text or without digit pieces
static float digit_run_width(const LanguageRecord &l, const char *text, int large) {
    if (!l.digit_pieces || !text[0]) return 0.0f;
    float width = 0.0f;
    for (const char *p = text; *p; p++) {
        if (*p < '0' || *p > '9') return 0.0f;
        width += piece_advance(l.piece_rects[l.digit_pieces[(large ? 10 : 0) + (*p - '0')] - 1]) * 0.5f;
    }
    return width;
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
        item.digits = 0;
        if (e > 0) {
            item.piece = e - 1;
            item.width = piece_advance(l.piece_rects[e - 1]) * 0.5f * p;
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
                item.width = digit_run_width(l, text, large);
                item.digits = item.width > 0.0f;
                if (!item.digits) item.width = (float)(measure_glyph_text(text, large) - (large ? 6 : 4));
            }
        }
        total += item.width;
    }
    *total_width = total;
    return n;
}

int string_arg_count(StringId id, int large) {
    if (id >= STRING_COUNT) return 0;
    const LanguageRecord &l = language_table[current_language];
    float unused;
    int count = highest_placeholder(l, choose_run(l, id, large, &unused));
    int source = highest_placeholder(language_table[SOURCE_LANGUAGE], language_table[SOURCE_LANGUAGE].string_variants[2 * id]);
    if (source > count) count = source;
    if (count > MAX_STRING_ARGS) count = MAX_STRING_ARGS;
    return count;
}
