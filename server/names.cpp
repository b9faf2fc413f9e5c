/*
 * Tests a name one character at a time: utf8_char decodes a character and returns its length, and
 * name_problem steps on by that length until the end or the first problem.
 */
#include "server/names.h"

#include <cstdint>

const char DEFAULT_PLAYER_NAME[] = "Pjok";

// the length of the UTF-8 character at s (1-4), or 0 when it is not one
static size_t utf8_char(const uint8_t *s, size_t left, uint32_t *code) {
    uint8_t b = s[0];
    size_t n;
    uint32_t c, least;
    if (b < 0x80) {
        *code = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        n = 2, c = b & 0x1Fu, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3, c = b & 0x0Fu, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4, c = b & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    // Tested before the following bytes are read, so a character cut off at the end is never read
    // past.
    if (left < n) return 0;
    for (size_t i = 1; i < n; i++) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (s[i] & 0x3Fu);
    }
    // least is the lowest code that needs n bytes: E0 80 80 decodes to 0, below 0x800, and is
    // refused.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    *code = c;
    return n;
}

const char *name_problem(const char *name, size_t length) {
    if (length > NAME_LIMIT_BYTES) return "the name is longer than 11 bytes";
    const uint8_t *s = (const uint8_t *)name;
    for (size_t i = 0; i < length;) {
        uint32_t c = 0;
        size_t n = utf8_char(s + i, length - i, &c);
        if (n == 0) return "the name is not valid UTF-8";
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return "the name holds a control character";
        i += n;
    }
    return nullptr;
}
