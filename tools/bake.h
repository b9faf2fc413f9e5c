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

bool write_text(const std::string &path, const std::string &text);

// The one type of the game's text, in atlas px (twice the logical size): the
// glyph font and the text pieces of every language are cut from Noto Sans
// Bold at this em, with this outline and letter spacing, so that a number
// filled into a sentence reads as part of it. The spacing is the room the
// glyph cells give the outline (2 logical px on each advance in both sizes:
// as many ems in the large size as in the small one would spread its words
// and numbers); the baseline is where a glyph cell has it, which the string
// drawing puts on the pieces' baseline.
struct TextType {
    double em;
    double outline;   // radius of the dark outline
    double tracking;  // added after each letter of the Latin font
    int baseline;     // below the top of a glyph cell
};
enum { TEXT_NORMAL, TEXT_LARGE };
static const TextType TEXT_TYPES[2] = {{36.0, 2.5, 4.0, 40}, {60.0, 4.0, 4.0, 70}};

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
// the source "NN_name.svg" in dir for sprite or city n, whatever the name (the
// first by name if there are several), or "" when there is none
std::string find_numbered_svg(const std::string &dir, int n);
