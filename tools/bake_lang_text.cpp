// The language files, the table of languages and the sizes of the pieces.
#include "tools/bake_lang.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// normal pieces in the type of the small glyph font, large ones in that of the large
const PieceSize PIECE_SIZES[2] = {
    {68, 44, TEXT_TYPES[TEXT_NORMAL]},
    {116, 80, TEXT_TYPES[TEXT_LARGE]},
};

// The three FONT_CJK rows share one font value and are told apart by the face name in the fourth
// field, which every other row leaves null.
const LanguageInfo BAKE_LANGUAGE_INFO[BAKE_LANGUAGES] = {
    {"da", 0, FONT_LATIN, nullptr, 0},       {"sv", 0, FONT_LATIN, nullptr, 0},
    {"nb", 0, FONT_LATIN, nullptr, 0},       {"fi", 0, FONT_LATIN, nullptr, 0},
    {"is", 0, FONT_LATIN, nullptr, 0},       {"en", 0, FONT_LATIN, nullptr, 0},
    {"de", 0, FONT_LATIN, nullptr, 0},       {"nl", 0, FONT_LATIN, nullptr, 0},
    {"fr", 0, FONT_LATIN, nullptr, 0},       {"it", 0, FONT_LATIN, nullptr, 0},
    {"es", 0, FONT_LATIN, nullptr, 0},       {"pt", 0, FONT_LATIN, nullptr, 0},
    {"pt_BR", 0, FONT_LATIN, nullptr, 0},    {"pl", 0, FONT_LATIN, nullptr, 0},
    {"cs", 0, FONT_LATIN, nullptr, 0},       {"hu", 0, FONT_LATIN, nullptr, 0},
    {"ro", 0, FONT_LATIN, nullptr, 0},       {"el", 0, FONT_LATIN, nullptr, 0},
    {"tr", 0, FONT_LATIN, nullptr, 0},       {"uk", 0, FONT_LATIN, nullptr, 0},
    {"he", 1, FONT_HEBREW, nullptr, 0},      {"ar", 1, FONT_NASKH, nullptr, 0},
    {"fa", 1, FONT_NASKH, nullptr, 0},       {"ur", 1, FONT_NASTALIQ, nullptr, 0},
    {"hi", 0, FONT_DEVANAGARI, nullptr, 0},  {"bn", 0, FONT_BENGALI, nullptr, 0},
    {"th", 0, FONT_THAI, nullptr, 1},        {"vi", 0, FONT_LATIN, nullptr, 0},
    {"id", 0, FONT_LATIN, nullptr, 0},       {"ko", 0, FONT_CJK, "Noto Sans CJK KR", 1},
    {"ja", 0, FONT_CJK, "Noto Sans CJK JP", 1}, {"zh", 0, FONT_CJK, "Noto Sans CJK SC", 1},
};

// Ids from 32 up to BAKE_STRINGS - 1 all have a large variant, and below 32 only the listed ones
// do. The page strings, numbered from BAKE_STRINGS on, match neither test and get false.
bool has_large_variant(int id) {
    static const int LARGE[] = {2, 8, 10, 12, 13, 14, 16, 17, 18, 25, 27, 28, 29};
    if (id >= 32 && id < BAKE_STRINGS) return true;
    for (int l : LARGE)
        if (l == id) return true;
    return false;
}

static bool is_name_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

bool read_language_file(const std::string &path, std::vector<std::string> *strings, std::vector<std::string> *names) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) {
        fprintf(stderr, "bake: cannot read %s\n", path.c_str());
        return false;
    }
    strings->clear();
    if (names) names->clear();
    char line[4096];
    int number = 0;
    bool ok = true;
    while (ok && fgets(line, sizeof line, f)) {
        number++;
        size_t len = strlen(line);
        while (len && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[--len] = 0;
        // Runs after the line end is cut off, so a bare CR LF counts as empty too. A '#' marks a
        // comment only in the first column.
        if (len == 0 || line[0] == '#') continue;
        char *end;
        long id = strtol(line, &end, 10);
        // an optional name between the number and " = " becomes the id's STR_ name
        std::string name;
        // For "5 = text" end[1] is '=', so end stays on the space that the " = " test needs. For
        // "5 TITLE = text" end moves past TITLE to the next space. A name may not begin with a
        // digit.
        if (end != line && *end == ' ' && is_name_char(end[1]) && !(end[1] >= '0' && end[1] <= '9')) {
            char *n = end + 1;
            while (is_name_char(*n)) n++;
            name.assign(end + 1, (size_t)(n - end - 1));
            end = n;
        }
        // strtol returns 0 when it finds no digits, which would pass for id 0 on the first entry,
        // hence the end == line test. Comparing with the size rejects skipped, repeated and
        // swapped ids alike: after 0 to 4 only 5 is accepted.
        if (end == line || strncmp(end, " = ", 3) != 0 || id != (long)strings->size()) {
            fprintf(stderr, "%s:%d: expected \"%d = text\" or \"%d NAME = text\"\n", path.c_str(), number,
                    (int)strings->size(), (int)strings->size());
            ok = false;
            break;
        }
        // Everything after " = " is kept, trailing spaces included, and an empty text still takes
        // up its id.
        strings->push_back(end + 3);
        if (names) names->push_back(name);
    }
    fclose(f);
    // Catches a file that stops early or runs on too long. It is skipped after a bad line, which
    // has already been reported.
    if (ok && strings->size() != BAKE_STRINGS + BAKE_PAGE_STRINGS) {
        fprintf(stderr, "%s: %d strings, not %d\n", path.c_str(), (int)strings->size(),
                BAKE_STRINGS + BAKE_PAGE_STRINGS);
        ok = false;
    }
    return ok;
}

// Expects well-formed UTF-8, as the lead byte alone decides the length. For C3 A9 the lead gives
// one extra byte and the bits 3, and (3 << 6) | 0x29 makes U+00E9.
std::u32string utf32_from_utf8(const std::string &s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char a = (unsigned char)s[i];
        int extra = a < 0x80 ? 0 : a < 0xE0 ? 1 : a < 0xF0 ? 2 : 3;
        char32_t c = extra == 0 ? a : extra == 1 ? (a & 0x1F) : extra == 2 ? (a & 0x0F) : (a & 0x07);
        for (int k = 1; k <= extra && i + k < s.size(); k++) c = (c << 6) | ((unsigned char)s[i + k] & 0x3F);
        out.push_back(c);
        i += 1 + extra;
    }
    return out;
}

// "Level {1}/{2}" becomes the text "Level ", placeholder 1, the text "/" and placeholder 2. The
// number 0 marks a text segment. Braces around anything but a single digit 1 to 4 stay in the
// text.
std::vector<Segment> split_placeholders(const std::string &utf8) {
    std::u32string s = utf32_from_utf8(utf8);
    std::vector<Segment> out;
    std::u32string text;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == U'{' && i + 2 < s.size() && s[i + 1] >= U'1' && s[i + 1] <= U'4' && s[i + 2] == U'}') {
            // Text is flushed only when there is some, so placeholders side by side get no empty
            // segment between them.
            if (!text.empty()) out.push_back(Segment{text, 0});
            text.clear();
            out.push_back(Segment{U"", (int)(s[i + 1] - U'0')});
            // With the loop's own i++ this steps over all three characters of the placeholder.
            i += 2;
        } else {
            text.push_back(s[i]);
        }
    }
    if (!text.empty()) out.push_back(Segment{text, 0});
    return out;
}
