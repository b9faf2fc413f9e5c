// pjok_contact_sheets OUT_DIR [CITY_SVG_DIR]: review sheets of the embedded
// art, drawn with the game's own textures and primitives on SDL's software
// renderer:
//   atlas.png    the whole sprite atlas on a checkerboard
//   sprites.png  every sprite at the sizes the game draws it, on light and dark
//   cities.png   the fifty city paintings with their names
//   city_NN.png  one painting at full size with its name and, from the top
//                comment of its SVG, the landmarks and landscape drawn
//   glyphs.png   every glyph of both sizes, and sample lines
#include "render/render.h"
#include "render/text_draw.h"
#include "text/glyphs.h"
#include "text/language.h"

#include <cstdio>
#include <dirent.h>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

// One canvas serves all the sheets. Each is drawn from the top left corner and save() cuts out the
// part it uses, so no sheet may be larger than this.
enum { CANVAS_W = 2400, CANVAS_H = 1600 };

// The surface the software renderer draws into; save() reads its pixels directly.
static SDL_Surface *canvas;

// Starts a new sheet. The clip rectangle is removed as well, so one set by earlier drawing cannot
// cut off what follows.
static void clear(uint8_t r, uint8_t g, uint8_t b) {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, r, g, b, 255);
    SDL_RenderClear(renderer);
}

// Blending is switched off so the colour replaces what was there, whatever blend mode the previous
// drawing left set.
static void rect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, r, g, b, 255);
    SDL_Rect rc = {x, y, w, h};
    SDL_RenderFillRect(renderer, &rc);
}

// Cells are drawn whole, so the board runs past w or h when these are not multiples of cell.
static void checkerboard(int x0, int y0, int w, int h, int cell) {
    for (int y = 0; y < h; y += cell)
        for (int x = 0; x < w; x += cell) {
            // The parity of column plus row picks the shade: with cells of 16, (16,0) gives 1 and
            // the darker 200, (16,16) gives 2 and the lighter 235.
            uint8_t v = ((x / cell + y / cell) & 1) ? 200 : 235;
            rect(x0 + x, y0 + y, cell, cell, v, v, v);
        }
}

static void label(const char *text, int x, int y) {
    draw_glyph_text_at(text, x, y, 0, ALIGN_LEFT, 0xFFFFFFFFu);
}

// Writes the top left w by h pixels of the canvas as an opaque PNG. Returns false on a failed
// write, which main() remembers while it goes on with the other sheets.
static bool save(const std::string &dir, const char *name, int w, int h) {
    // SDL may queue draw calls, so they have to be carried out before the surface's pixels are
    // read.
    SDL_RenderFlush(renderer);
    std::vector<uint8_t> rgba((size_t)w * h * 4);
    for (int y = 0; y < h; y++) {
        // Rows are found through pitch, which is in bytes and can be larger than the width times
        // four.
        const uint32_t *row = (const uint32_t *)((const uint8_t *)canvas->pixels + (size_t)y * canvas->pitch);
        for (int x = 0; x < w; x++) {
            uint32_t v = row[x];
            uint8_t *o = &rgba[((size_t)y * w + x) * 4];
            // The canvas stores ARGB in one 32-bit value and the PNG writer wants the bytes R, G,
            // B, A. Alpha is set to 255, so what was left in the canvas's own alpha does not show.
            o[0] = v >> 16 & 255;
            o[1] = v >> 8 & 255;
            o[2] = v & 255;
            o[3] = 255;
        }
    }
    std::string path = dir + "/" + name;
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    printf("%s\n", path.c_str());
    return true;
}

static void atlas_sheet(void) {
    clear(40, 40, 48);
    // Transparent parts of the atlas show up as the pattern when the texture is drawn over it.
    checkerboard(0, 0, SPRITE_ATLAS_W, SPRITE_ATLAS_H, 16);
    // Alpha modulation stays set on a texture between draws, so it is put to full before the copy.
    SDL_SetTextureAlphaMod(sprite_atlas, 255);
    SDL_Rect whole = {0, 0, SPRITE_ATLAS_W, SPRITE_ATLAS_H};
    SDL_RenderCopy(renderer, sprite_atlas, nullptr, &whole);
    // Outlines and numbers go on after the texture, so a sprite reaching the edge of its rectangle
    // can be seen against the frame.
    for (int s = 0; s < SPRITE_COUNT; s++) {
        const SpriteRect &r = SPRITE_RECTS[s];
        SDL_SetRenderDrawColor(renderer, 255, 0, 160, 255);
        SDL_Rect rc = {r.x, r.y, r.w, r.h};
        SDL_RenderDrawRect(renderer, &rc);
        draw_glyph_text_at(format_number(s), r.x + 4, r.y + 2, 0, ALIGN_LEFT, 0xFF6040FFu);
    }
}

// One row of the sheet: count consecutive sprite ids starting at first, each drawn at every size,
// in pixels. The sizes form the outer loop, so sprites of the same size stand together.
struct SheetSprite {
    int first, count;
    std::vector<int> sizes;
    const char *name;
};

static void sprites_sheet(void) {
    static const SheetSprite ROWS[] = {
        {SPRITE_HELICOPTER_A, 2, {110, 120}, "helicopter"},
        {SPRITE_PILOT_A, 2, {64, 100}, "pilot"},
        {SPRITE_FLAME_A, 3, {52, 80, 112}, "flames"},
        {SPRITE_PARACHUTE, 1, {90}, "parachute"},
        {SPRITE_FIRE_ENGINE, 1, {110}, "fire engine"},
        {SPRITE_WATER_DROP, 1, {24, 26}, "drop"},
        {SPRITE_HEAD_BASE, 18, {64, 24, 22}, "heads"},
        {SPRITE_BODY_BASE, 6, {84, 92}, "bodies"},
        {SPRITE_SPARKLE, 1, {40, 64}, "sparkle"},
    };
    clear(30, 30, 40);
    // left half light (sky), right half dark (a night wall)
    rect(0, 0, CANVAS_W / 2, CANVAS_H, 150, 200, 235);
    rect(CANVAS_W / 2, 0, CANVAS_W / 2, CANVAS_H, 46, 40, 58);
    // Draws the same rows twice, once per background. Each half is 1200 wide and its contents
    // start 10 pixels in.
    for (int half = 0; half < 2; half++) {
        int x0 = half * CANVAS_W / 2 + 10, y = 10;
        for (const SheetSprite &row : ROWS) {
            label(row.name, x0, y);
            int x = x0 + 150, tallest = 0;
            for (int size : row.sizes) {
                for (int k = 0; k < row.count; k++) {
                    // Starts a new line inside the row when the next sprite would pass the right
                    // edge of its half. The line drops by the tallest sprite so far, and the
                    // measure then starts again for the new line.
                    if (x + size > x0 + CANVAS_W / 2 - 20) {
                        x = x0 + 150;
                        y += tallest + 6;
                        tallest = 0;
                    }
                    // draw_sprite gets the centre, whereas x and y here track the top left corner
                    // of the cell.
                    draw_sprite(row.first + k, 0, 255, x + size / 2.0f, y + size / 2.0f, (float)size);
                    x += size + 6;
                    if (size > tallest) tallest = size;
                }
                x += 14;
            }
            // Drawn after the normal ones at 120, the larger of that row's sizes, so the row's
            // height already has room for it.
            if (row.first == SPRITE_HELICOPTER_A) {  // mirrored, as when flying left
                draw_sprite(SPRITE_HELICOPTER_A, 1, 255, x + 60.0f, y + 60.0f, 120.0f);
                x += 130;
            }
            y += tallest + 14;
        }
        // glows, additive
        label("glow", x0, y);
        static const Colour GLOWS[] = {colour_rgba(255, 150, 60, 200), colour_rgba(255, 230, 120, 160),
                                       colour_rgba(120, 200, 255, 180)};
        int x = x0 + 150;
        for (Colour c : GLOWS) {
            draw_glow(c, x + 40.0f, y + 40.0f, 80.0f);
            x += 100;
        }
    }
}

// Ten columns of 240 by 180. The painting takes 160 of the height and leaves 20 for the name:
// index 23 lands at x 720, y 360. Names come from the current language, so it must be set
// beforehand.
static void cities_sheet(void) {
    clear(20, 20, 26);
    for (int c = 0; c < CITY_COUNT; c++) {
        int x = (c % 10) * 240, y = (c / 10) * 180;
        SDL_Rect dst = {x, y, 240, 160};
        SDL_RenderCopy(renderer, city_background(c), nullptr, &dst);
        // Numbers shown on the sheets count from 1, while the SVG and PNG file names count from 0.
        draw_glyph_text_at(format_number(c + 1), x + 4, y + 2, 0, ALIGN_LEFT, 0xFFFFFFFFu);
        draw_glyph_text(language_string(32 + c), 0, ALIGN_LEFT, 0xFFFFFFFFu, (float)x + 4, (float)y + 158, 0.36f);
    }
}

// the first comment of the city's SVG, its lines trimmed, or ""
static std::string svg_notes(const std::string &dir, int city) {
    char prefix[8];
    snprintf(prefix, sizeof prefix, "%02d_", city);
    std::string path;
    if (DIR *d = opendir(dir.c_str())) {
        // Directory order is not fixed, so the alphabetically first match is kept and repeated
        // runs use the same file.
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n.compare(0, 3, prefix) == 0 && n.size() > 7 && n.compare(n.size() - 4, 4, ".svg") == 0)
                if (path.empty() || dir + "/" + n < path) path = dir + "/" + n;
        }
        closedir(d);
    }
    std::string text;
    // Reads blocks until the file ends or at least 65536 bytes are held, which bounds the work on
    // a large SVG; a comment that closes beyond what was read is not found.
    if (FILE *f = path.empty() ? nullptr : fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0 && text.size() < 65536) text.append(buf, n);
        fclose(f);
    }
    // b becomes npos both when no comment opens and when it does not close, so one test covers the
    // two cases.
    size_t a = text.find("<!--"), b = a == std::string::npos ? a : text.find("-->", a);
    if (b == std::string::npos) return "";
    std::string notes, line;
    // Starts behind the four characters of "<!--" and runs one step past the comment's text, where
    // a made-up newline sends the last line through the same trimming as the others.
    for (size_t i = a + 4; i <= b; i++) {
        char ch = i < b ? text[i] : '\n';
        if (ch != '\n') {
            line += ch;
            continue;
        }
        // A carriage return is trimmed at the end only, which handles files with CRLF line ends. A
        // line of nothing but blanks becomes empty.
        size_t s0 = line.find_first_not_of(" \t"), s1 = line.find_last_not_of(" \t\r");
        line = s0 == std::string::npos ? "" : line.substr(s0, s1 - s0 + 1);
        // a new paragraph where the notes begin one
        if (!notes.empty()) notes += line.rfind("Landmarks", 0) == 0 || line.rfind("Landscape", 0) == 0 ? "\n" : " ";
        notes += line;
        line.clear();
    }
    return notes;
}

// word-wrapped into width at the glyph scale; returns the y below the text
static int draw_wrapped(const std::string &text, int x, int y, int width, float scale, int line_h) {
    // line holds the words already accepted and word the one being read; a word is placed only
    // once the space or newline after it is seen.
    std::string line, word;
    auto flush = [&](void) {
        draw_glyph_text(line.c_str(), 0, ALIGN_LEFT, 0xFFE8E8E8u, (float)x, (float)y, scale);
        line.clear();
        y += line_h;
    };
    // Goes one step past the end, where a made-up newline pushes out the last word and line.
    for (size_t i = 0; i <= text.size(); i++) {
        char ch = i < text.size() ? text[i] : '\n';
        if (ch != ' ' && ch != '\n') {
            word += ch;
            continue;
        }
        // Measured together with the joining space, as it would be drawn. When it is too wide, the
        // old line is drawn and the word opens the next one.
        std::string wider = line.empty() ? word : line + " " + word;
        // An empty line accepts a word of whatever width, so an overlong word is drawn past the
        // edge and not split.
        if (!line.empty() && measure_glyph_text(wider.c_str(), 0) * scale > width) {
            flush();
            line = word;
        } else {
            line = wider;
        }
        word.clear();
        if (ch == '\n') {
            // A newline ends the paragraph and adds a third of a line: with line_h 27 the next
            // paragraph starts 36 lower. The returned y includes that gap after the last one.
            flush();
            y += line_h / 3;
        }
    }
    return y;
}

enum { CITY_PAGE_W = 1640, CITY_PAGE_H = 680 };

// Puts the painting at the left with a margin of 20 and the text in a column to its right. The
// name comes from the current language, at string id 32 plus the city's index.
static void city_page(int city, const std::string &svg_dir) {
    clear(20, 20, 26);
    SDL_Rect dst = {20, 20, CITY_W, CITY_H};
    SDL_RenderCopy(renderer, city_background(city), nullptr, &dst);
    int x = CITY_W + 44;
    draw_glyph_text(format_number(city + 1), 0, ALIGN_LEFT, 0xFF9AD0FFu, (float)x, 20.0f, 0.6f);
    draw_glyph_text(language_string(32 + city), 1, ALIGN_LEFT, 0xFFFFFFFFu, (float)x, 48.0f, 0.6f);
    std::string notes = svg_notes(svg_dir, city);
    // Also shown when an SVG is found but has no complete comment in the part that was read.
    if (notes.empty()) notes = "(no SVG: the generic skyline)";
    // The width is what remains of the page right of x, less a margin of 24.
    draw_wrapped(notes, x, 120, CITY_PAGE_W - x - 24, 0.72f, 27);
}

static void glyph_sheet(void) {
    clear(70, 90, 120);
    // One literal is split after its escapes because the next letter, b, is a hexadecimal digit
    // and would otherwise be read as part of the escape. The last line exercises characters
    // reported as unknown and a UTF-8 sequence that is cut short.
    const char *lines[] = {
        "Pjokflyv 0123456789 +25 -7 100% FUEL",
        "K\xC3\xB8" "benhavn \xC3\x86\xC3\x98\xC3\x85 \xC3\xA6\xC3\xB8\xC3\xA5 Reykjav\xC3\xADk T\xC3\xB3rshavn \xC3\x9F\xC3\xA4\xC3\xB6\xC3\xBC",
        "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xD2\x90\xD2\x91 H\xC3\xA0 N\xE1\xBB\x99i \xE1\xBB\xB2\xE1\xBB\xB8 \xE2\x80\x93 it\xE2\x80\x99s",
        "unknown: \xE2\x82\xAC \xF0\x9F\x98\x80 \xC3",
    };
    int y = 8;
    for (const char *line : lines) {
        // Each sample appears twice on the same row, large at the left and small from x 1250.
        draw_glyph_text(line, 1, ALIGN_LEFT, 0xFFFFFFFFu, 10.0f, (float)y, 1.0f);
        draw_glyph_text(line, 0, ALIGN_LEFT, 0xFF40D0FFu, 1250.0f, (float)y + 10, 1.0f);
        y += 50;
    }
    // every glyph, small then large, in table order
    char utf8[8];
    for (int large = 0; large < 2; large++) {
        // Cells have a fixed width whatever the glyph's own. Starting at 10, a row holds 59 small
        // glyphs at 40 each or 39 large ones at 60 each.
        int x = 10, step = large ? 60 : 40, line_h = large ? 52 : 32;
        for (int i = 0; i < GLYPH_COUNT; i++) {
            // Encodes the code point as UTF-8, since draw_glyph_text takes strings. Up to three
            // bytes are produced, so table entries must lie below 0x10000. For 0x2013 they are E2,
            // 80 and 93.
            int32_t c = GLYPH_CODE_POINTS[i];
            int n = 0;
            if (c < 0x80) {
                utf8[n++] = (char)c;
            } else if (c < 0x800) {
                utf8[n++] = (char)(0xC0 | c >> 6);
                utf8[n++] = (char)(0x80 | (c & 0x3F));
            } else {
                utf8[n++] = (char)(0xE0 | c >> 12);
                utf8[n++] = (char)(0x80 | (c >> 6 & 0x3F));
                utf8[n++] = (char)(0x80 | (c & 0x3F));
            }
            utf8[n] = 0;
            if (x + step > CANVAS_W) {
                x = 10;
                y += line_h;
            }
            draw_glyph_text(utf8, large, ALIGN_LEFT, 0xFFFFFFFFu, (float)x, (float)y, 1.0f);
            x += step;
        }
        y += line_h + 10;
    }
}

int main(int argc, char **argv) {
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: pjok_contact_sheets OUT_DIR [CITY_SVG_DIR]\n");
        return 2;
    }
    std::string dir = argv[1], svg_dir = argc == 3 ? argv[2] : "assets/cities";
    // No SDL subsystem is needed: the software renderer draws into a surface in memory, without a
    // window or display.
    SDL_Init(0);
    // The ARGB8888 format is what the shifts in save() rely on; the two must change together.
    canvas = SDL_CreateRGBSurfaceWithFormat(0, CANVAS_W, CANVAS_H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer *r = SDL_CreateSoftwareRenderer(canvas);
    create_textures(r);
    bool ok = true;
    atlas_sheet();
    // &= does not short-circuit, so a sheet is still saved after an earlier one failed and the
    // exit status covers them all.
    ok &= save(dir, "atlas.png", SPRITE_ATLAS_W, SPRITE_ATLAS_H);
    sprites_sheet();
    ok &= save(dir, "sprites.png", CANVAS_W, CANVAS_H);
    // Set before the city sheets because they fetch names through language_string(). If "en" is
    // not found, the language is left as it was.
    int english = find_language("en");
    if (english >= 0) set_language((uint32_t)english);
    cities_sheet();
    ok &= save(dir, "cities.png", 2400, 900);
    for (int c = 0; c < CITY_COUNT; c++) {
        char name[32];
        snprintf(name, sizeof name, "city_%02d.png", c);
        city_page(c, svg_dir);
        ok &= save(dir, name, CITY_PAGE_W, CITY_PAGE_H);
    }
    glyph_sheet();
    ok &= save(dir, "glyphs.png", CANVAS_W, CANVAS_H);
    return ok ? 0 : 1;
}
