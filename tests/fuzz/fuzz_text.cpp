// UTF-8 decoding, glyph measuring and the layout and drawing of localized
// strings with arbitrary argument texts, in every language. Nothing is
// drawn: without a renderer the SDL calls refuse at once, the layout runs.
#include "render/text_draw.h"
#include "tests/fuzz/fuzz_support.h"
#include "text/glyphs.h"
#include "text/strings.h"

enum { FUZZ_TEXT_BYTES = 1024 };

static char text[FUZZ_TEXT_BYTES + 1];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    set_language(data[0] % LANGUAGE_COUNT);
    const StringId id = data[1] % (STRING_COUNT + 4);  // a few beyond the last id
    const int large = data[2] & 1;
    const int with_ref = data[2] & 2;
    data += 3;
    size -= 3;
    if (size > FUZZ_TEXT_BYTES) size = FUZZ_TEXT_BYTES;
    memcpy(text, data, size);
    text[size] = 0;

    // every character moves on within four bytes, to a code point UTF-8 may
    // hold; a well-formed one is exactly the bytes it took
    const char *p = text;
    while (*p) {
        const char *before = p;
        int32_t c = decode_utf8_char(&p);
        FUZZ_CHECK(c > 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF));
        FUZZ_CHECK(p > before && p - before <= 4);
        const int bytes = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        FUZZ_CHECK(c == '?' || p - before == bytes);
        for (const char *q = before + 1; q < p; q++) FUZZ_CHECK(((uint8_t)*q & 0xC0) == 0x80);
    }
    FUZZ_CHECK(decode_utf8_char(&p) == 0 && *p == 0);
    measure_glyph_text(text, large);

    // the text split at 0x1F into up to four arguments
    const char *args[MAX_STRING_ARGS] = {nullptr, nullptr, nullptr, nullptr};
    int count = 0;
    char *start = text;
    for (char *q = text; count < MAX_STRING_ARGS; q++) {
        if (*q == 0x1F || *q == 0) {
            bool end = *q == 0;
            *q = 0;
            args[count++] = start;
            start = q + 1;
            if (end) break;
        }
    }
    if (with_ref && count < MAX_STRING_ARGS) args[count++] = format_string_ref((int32_t)(size * 7) % 90);
    if (count < MAX_STRING_ARGS) args[count++] = format_number((int32_t)(size * 2654435761u));

    LayoutItem items[MAX_LAYOUT_ITEMS];
    float total, scale;
    int n = layout_string(id, large, args, count, items, &total, &scale);
    FUZZ_CHECK(n >= 0 && n <= MAX_LAYOUT_ITEMS);
    for (int i = 0; i < n; i++) FUZZ_CHECK((items[i].piece >= 0) + (items[i].text != nullptr) + (items[i].nested >= 0) == 1);
    render_layout(id, large, 0xFFFFFFFFu, args, count, 10.0f, 10.0f, 1.0f);
    return 0;
}
