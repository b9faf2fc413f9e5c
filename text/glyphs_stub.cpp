// Placeholder until the glyph font lands: nothing is drawn.
#include "text/glyphs.h"

#include <cstdio>

// Stands in for the glyph code with fixed answers: drawing does nothing and measuring ignores the
// text. The formatters do work, sharing a ring whose slots are overwritten after FORMAT_RING_SLOTS
// further calls.
static char ring[FORMAT_RING_SLOTS][FORMAT_RING_BYTES];
static int ring_slot;

// Steps byte by byte, so é gives two question marks; at the end it returns 0 without moving.
int32_t decode_utf8_char(const char **pos) {
    unsigned char a = (unsigned char)**pos;
    if (a) (*pos)++;
    return a < 0x80 ? a : '?';
}
int32_t glyph_index(int32_t) { return FALLBACK_GLYPH; }
int32_t measure_glyph_text(const char *, int) { return 5; }
int32_t draw_glyph_text(const char *, int, int32_t, uint32_t, float, float, float) { return 0; }
int32_t draw_glyph_text_at(const char *, int32_t, int32_t, int, int32_t, uint32_t) { return 0; }
const char *format_number(int32_t value) {
    ring_slot = (ring_slot + 1) % FORMAT_RING_SLOTS;
    snprintf(ring[ring_slot], FORMAT_RING_BYTES, "%d", value);
    return ring[ring_slot];
}
const char *format_string_ref(int32_t id) {
    ring_slot = (ring_slot + 1) % FORMAT_RING_SLOTS;
    snprintf(ring[ring_slot], FORMAT_RING_BYTES, "\x01%d", id);
    return ring[ring_slot];
}
