// The glyph font: every code point of the coverage in two sizes, white with
// a dark outline, packed row by row into the two atlases, plus the tables.
//
// Sizes are in logical pixels; the atlases are drawn at twice that. A glyph
// of advance a (font units) at em size p gets W = 5 + round(a * p / 1000 + o),
// o being the room of its outline. The cell is 2W atlas px wide: the glyph's
// advance plus 5 atlas px on each side that neighbouring cells overlap.
#include "text/glyphs.h"
#include "tools/bake.h"

#include <cmath>
#include <cstdio>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

struct GlyphSize {
    const char *name;
    const TextType &type;
    int cell_h;  // atlas px
    int atlas_w, atlas_h;
    int min_w, max_w;
};

// em 18 with 2 px of outline room keeps "A" at W 19 and the blank at 12;
// em 30 with 2 px keeps the large blank at 15 (checked below). The tallest
// stacked accents and the deepest descenders fit the cells.
static const GlyphSize SIZES[2] = {
    {"small", TEXT_TYPES[TEXT_NORMAL], 56, 4096, 448, 6, 34},
    {"large", TEXT_TYPES[TEXT_LARGE], 94, 4096, 1128, 6, 58},
};

static void build_code_points(int32_t *cp) {
    static const int32_t RANGES[][2] = {
        {0x20, 0x7E},   {0xA1, 0x24F},   {0x384, 0x3CE},  {0x400, 0x45F},
        {0x490, 0x491}, {0x1EA0, 0x1EF9}, {0x2013, 0x2013}, {0x2019, 0x2019},
    };
    int n = 0;
    for (auto &r : RANGES)
        for (int32_t c = r[0]; c <= r[1]; c++) {
            if (n < GLYPH_COUNT) cp[n] = c;
            n++;
        }
    if (n != GLYPH_COUNT) {
        fprintf(stderr, "bake: glyph coverage has %d code points\n", n);
        exit(1);
    }
}

struct Coverage {
    int w = 0, h = 0, left = 0, top = 0;  // top: rows above the baseline
    std::vector<uint8_t> a;
};

static Coverage coverage_of(FT_Glyph glyph) {
    Coverage c;
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1)) return c;
    FT_BitmapGlyph bg = (FT_BitmapGlyph)glyph;
    c.w = bg->bitmap.width;
    c.h = bg->bitmap.rows;
    c.left = bg->left;
    c.top = bg->top;
    c.a.resize((size_t)c.w * c.h);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) c.a[(size_t)y * c.w + x] = bg->bitmap.buffer[y * bg->bitmap.pitch + x];
    FT_Done_Glyph(glyph);
    return c;
}

static int bake_size(FT_Library lib, FT_Face face, const GlyphSize &gs, const int32_t *cp, int16_t *tx,
                     int16_t *ty, int16_t *tw, const std::string &out_path) {
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)lround(gs.type.em));
    FT_Stroker stroker;
    FT_Stroker_New(lib, &stroker);
    FT_Stroker_Set(stroker, (FT_Fixed)lround(gs.type.outline * 64), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);

    RgbaImage atlas;
    atlas.w = gs.atlas_w;
    atlas.h = gs.atlas_h;
    atlas.px.assign((size_t)atlas.w * atlas.h * 4, 0);
    std::vector<float> fill((size_t)atlas.w * atlas.h, 0.0f), outer((size_t)atlas.w * atlas.h, 0.0f);

    int pen_x = 0, pen_y = 0;
    for (int i = 0; i < GLYPH_COUNT; i++) {
        FT_UInt gi = FT_Get_Char_Index(face, cp[i]);
        double advance_px = 0.0;  // logical
        FT_Glyph glyph = nullptr;
        if (gi && !FT_Load_Glyph(face, gi, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) {
            advance_px = face->glyph->linearHoriAdvance / 65536.0 / 2.0;
            FT_Get_Glyph(face->glyph, &glyph);
        } else {
            FT_Load_Char(face, ' ', FT_LOAD_NO_HINTING);
            advance_px = face->glyph->linearHoriAdvance / 65536.0 / 2.0;
        }
        int w = 5 + (int)lround(advance_px + gs.type.tracking / 2);
        if (w < gs.min_w) w = gs.min_w;
        if (w > gs.max_w) w = gs.max_w;
        if (pen_x + 2 * w > atlas.w) {
            pen_x = 0;
            pen_y += gs.cell_h;
        }
        if (pen_y + gs.cell_h > atlas.h) {
            fprintf(stderr, "bake: %s glyphs do not fit the atlas\n", gs.name);
            return 1;
        }
        tx[i] = (int16_t)pen_x;
        ty[i] = (int16_t)pen_y;
        tw[i] = (int16_t)w;
        if (glyph) {
            // centre the advance inside the 2W - 10 atlas px the pen moves
            double origin = pen_x + 5 + ((2 * w - 10) - advance_px * 2.0) / 2.0;
            FT_Vector shift = {(FT_Pos)lround((origin - floor(origin)) * 64), 0};
            int ox = (int)floor(origin);
            FT_Glyph stroked = nullptr;
            FT_Glyph_Copy(glyph, &stroked);
            FT_Glyph_StrokeBorder(&stroked, stroker, 0, 1);
            FT_Glyph_Transform(glyph, nullptr, &shift);
            FT_Glyph_Transform(stroked, nullptr, &shift);
            Coverage layers[2] = {coverage_of(glyph), coverage_of(stroked)};
            std::vector<float> *dest[2] = {&fill, &outer};
            for (int l = 0; l < 2; l++) {
                const Coverage &c = layers[l];
                for (int y = 0; y < c.h; y++) {
                    int ay = pen_y + gs.type.baseline - c.top + y;
                    if (ay < pen_y || ay >= pen_y + gs.cell_h) continue;
                    for (int x = 0; x < c.w; x++) {
                        int ax = ox + c.left + x;
                        if (ax < pen_x || ax >= pen_x + 2 * w) continue;
                        (*dest[l])[(size_t)ay * atlas.w + ax] = c.a[(size_t)y * c.w + x] / 255.0f;
                    }
                }
            }
        }
        pen_x += 2 * w;
    }
    FT_Stroker_Done(stroker);

    static const float DARK[3] = {22, 18, 34};
    for (size_t p = 0; p < fill.size(); p++) {
        float f = fill[p], o = outer[p] > f ? outer[p] : f;
        if (o <= 0.0f) continue;
        for (int k = 0; k < 3; k++) {
            float v = (255.0f * f + DARK[k] * (o - f)) / o;
            atlas.px[p * 4 + k] = (uint8_t)lroundf(v);
        }
        atlas.px[p * 4 + 3] = (uint8_t)lroundf(o * 255.0f);
    }
    if (!write_png_rgba(out_path, atlas)) {
        fprintf(stderr, "bake: cannot write %s\n", out_path.c_str());
        return 1;
    }
    return 0;
}

static void append_table(std::string &s, const char *type, const char *name, const int32_t *v32,
                         const int16_t *v16) {
    s += "const ";
    s += type;
    s += " ";
    s += name;
    s += "[GLYPH_COUNT] = {";
    for (int i = 0; i < GLYPH_COUNT; i++) {
        char num[16];
        snprintf(num, sizeof num, "%d,", v32 ? (int)v32[i] : (int)v16[i]);
        if (i % 16 == 0) s += "\n   ";
        s += " ";
        s += num;
    }
    s += "\n};\n\n";
}

int bake_glyphs(const std::string &font_path, const std::string &out_dir) {
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, font_path.c_str(), 0, &face)) {
        fprintf(stderr, "bake: cannot open the font %s\n", font_path.c_str());
        return 1;
    }
    static int32_t cp[GLYPH_COUNT];
    static int16_t x[2][GLYPH_COUNT], y[2][GLYPH_COUNT], w[2][GLYPH_COUNT];
    build_code_points(cp);
    const char *files[2] = {BAKE_SMALL_GLYPHS, BAKE_LARGE_GLYPHS};
    for (int s = 0; s < 2; s++)
        if (bake_size(lib, face, SIZES[s], cp, x[s], y[s], w[s], out_dir + "/" + files[s])) return 1;
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    // the layout the game's text relies on
    int a = 'A' - 0x20, blank = 0;
    if (w[0][a] != 19 || w[0][blank] != 12 || w[1][blank] != 15 || cp[FALLBACK_GLYPH] != '?') {
        fprintf(stderr, "bake: glyph widths off: A %d, blank %d / %d\n", w[0][a], w[0][blank], w[1][blank]);
        return 1;
    }

    std::string s = "// Generated by the asset bake from Noto Sans Bold; do not edit.\n"
                    "#include \"text/glyphs.h\"\n\n";
    append_table(s, "int32_t", "GLYPH_CODE_POINTS", cp, nullptr);
    append_table(s, "int16_t", "SMALL_GLYPH_X", nullptr, x[0]);
    append_table(s, "int16_t", "SMALL_GLYPH_Y", nullptr, y[0]);
    append_table(s, "int16_t", "SMALL_GLYPH_W", nullptr, w[0]);
    append_table(s, "int16_t", "LARGE_GLYPH_X", nullptr, x[1]);
    append_table(s, "int16_t", "LARGE_GLYPH_Y", nullptr, y[1]);
    append_table(s, "int16_t", "LARGE_GLYPH_W", nullptr, w[1]);
    if (!write_text(out_dir + "/" BAKE_GLYPH_TABLES, s)) {
        fprintf(stderr, "bake: cannot write the glyph tables\n");
        return 1;
    }
    return 0;
}
