// bake.h -- the build-time asset bake: paints every image the game embeds
// and writes the generated tables. Runs on the build machine only; the game
// never links any of this.
#pragma once

#include <cairo.h>
#include <cstdint>
#include <string>
#include <vector>

// straight-alpha RGBA, rows of w * 4 bytes
struct RgbaImage {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
};

// cairo ARGB32 is premultiplied and native-endian; these convert to and from
// straight RGBA bytes
RgbaImage image_from_surface(cairo_surface_t *s);
cairo_surface_t *surface_from_image(const RgbaImage &img);

bool write_png_rgba(const std::string &path, const RgbaImage &img);
bool write_png_rgb(const std::string &path, const RgbaImage &img);
bool write_png_grey_alpha(const std::string &path, int w, int h, const std::vector<uint8_t> &ga);
// appends an image file to an embedding assembly text: the array on a 16-byte
// boundary, then (with length_word) its 32-bit length on the next 4-byte one
void embed_file(std::string &s, const std::string &path, const std::string &sym, bool length_word);
bool write_jpeg(const std::string &path, const RgbaImage &img, int quality);
bool read_png(const std::string &path, RgbaImage *img);
bool read_jpeg(const std::string &path, RgbaImage *img);

bool write_text(const std::string &path, const std::string &text);

// bake steps; each returns 0 on success
int bake_sprites(const std::string &svg_dir, const std::string &out_dir);
// only: one city's picture (and a PNG of it for a quick look), or -1 for all
int bake_cities(const std::string &svg_dir, const std::string &out_dir, int only);
int bake_glyphs(const std::string &font_path, const std::string &out_dir);
int bake_embed(const std::string &out_dir);

// file names shared by the steps
#define BAKE_SPRITE_ATLAS "sprite_atlas.png"
#define BAKE_TITLE_ART "title_art.png"
#define BAKE_ART "art.png"
#define BAKE_SMALL_GLYPHS "glyphs_small.png"
#define BAKE_LARGE_GLYPHS "glyphs_large.png"
#define BAKE_GLYPH_TABLES "glyph_tables.cpp"
#define BAKE_EMBED_ASM "embedded_images.S"
std::string city_file_name(int city);
