// Glyph text: UTF-8 decoding, lookup, measuring, and the ring of
// buffers that numbers and string references are formatted into.
#include "text/glyphs.h"

#include <cstdio>

// Both formatters share this ring, so a returned text stays valid only until FORMAT_RING_SLOTS
// further calls have come round to its slot.
static char format_ring[FORMAT_RING_SLOTS][FORMAT_RING_BYTES];
static int format_slot;

// Returns 0 at the terminator without moving *pos, which ends the callers' loops; anything else,
// malformed bytes included, moves it at least one byte.
int32_t decode_utf8_char(const char **pos) {
    const unsigned char *s = (const unsigned char *)*pos;
    uint32_t a = s[0];
    if (a == 0) return 0;
    if (a < 0x80) {
        *pos += 1;
        return (int32_t)a;
    }
    int need;
    uint32_t c, least;
    if (a >= 0xC0 && a <= 0xDF) {
        need = 1;
        c = a & 0x1F;
        least = 0x80;
    } else if (a >= 0xE0 && a <= 0xEF) {
        need = 2;
        c = a & 0x0F;
        least = 0x800;
    } else if (a >= 0xF0 && a <= 0xF7) {
        need = 3;
        c = a & 0x07;
        least = 0x10000;
    } else {
        // a continuation byte without its lead, or a byte UTF-8 never uses
        *pos += 1;
        return '?';
    }
    int n = 1;
    // the byte that breaks a sequence (the end, an ASCII letter) is not taken with it
    for (; n <= need && (s[n] & 0xC0) == 0x80; n++) c = c << 6 | (s[n] & 0x3F);
    *pos += n;
    if (n <= need) return '?';
    // Rejects overlong forms, surrogates and values past Unicode's end: C0 80 decodes to 0, below
    // the least of 0x80, so it gives '?'.
    if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return '?';
    return (int32_t)c;
}

// Stops before the character that would pass the limit, so no sequence is split: 61 C3 A9 with
// max_bytes 2 gives 1.
size_t utf8_prefix_bytes(const char *text, size_t max_bytes) {
    const char *end = text;
    while (*end) {
        const char *next = end;
        decode_utf8_char(&next);
        if ((size_t)(next - text) > max_bytes) break;
        end = next;
    }
    return (size_t)(end - text);
}

// The binary search needs GLYPH_CODE_POINTS in ascending order.
int32_t glyph_index(int32_t code_point) {
    int32_t lo = 0, hi = GLYPH_COUNT - 1;
    while (lo <= hi) {
        int32_t mid = (lo + hi) / 2;
        int32_t v = GLYPH_CODE_POINTS[mid];
        if (v == code_point) return mid;
        if (v > code_point)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return FALLBACK_GLYPH;
}

// Neighbouring glyphs share one overlap: widths 10 and 12 total 22 - GLYPH_ADVANCE_OVERLAP, and
// empty text measures the overlap itself.
int32_t measure_glyph_text(const char *text, int large) {
    const int16_t *widths = large ? LARGE_GLYPH_W : SMALL_GLYPH_W;
    int32_t total = GLYPH_ADVANCE_OVERLAP;
    const char *p = text;
    while (int32_t c = decode_utf8_char(&p)) total += widths[glyph_index(c)] - GLYPH_ADVANCE_OVERLAP;
    return total;
}

static char *next_format_slot(void) {
    format_slot = (format_slot + 1) % FORMAT_RING_SLOTS;
    return format_ring[format_slot];
}

const char *format_number(int32_t value) {
    char *s = next_format_slot();
    snprintf(s, FORMAT_RING_BYTES, "%d", (int)value);
    return s;
}

// Id 7 becomes byte 1 followed by "7"; layout_string tests the first byte and parses the rest as
// decimal.
const char *format_string_ref(int32_t string_id) {
    char *s = next_format_slot();
    snprintf(s, FORMAT_RING_BYTES, "\x01%d", (int)string_id);
    return s;
}
