// The bake's files: PNG and JPEG writing, the embedding text, the sources' names.
#include "tools/bake.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <jpeglib.h>
#include <png.h>

// Converts pictures between cairo's premultiplied 32-bit pixels and the bake's straight-alpha RGBA
// bytes, and writes them to disk. The PNG writers differ only in channel counts and share
// write_png, while write_jpeg strips alpha itself. embed_file only appends assembler text to the
// caller's string, so nothing is saved until that string is written out. The functions share no
// state and need no order among themselves.
RgbaImage image_from_surface(cairo_surface_t *s) {
    // Pending drawing must reach the pixel buffer before it is read directly.
    cairo_surface_flush(s);
    RgbaImage img;
    img.w = cairo_image_surface_get_width(s);
    img.h = cairo_image_surface_get_height(s);
    img.px.resize((size_t)img.w * img.h * 4);
    const uint8_t *data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // RGB24 leaves the top byte of each pixel undefined, so alpha is forced to 255 rather than
    // read.
    bool opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
    for (int y = 0; y < img.h; y++) {
        const uint32_t *row = (const uint32_t *)(data + (size_t)y * stride);
        uint8_t *out = &img.px[(size_t)y * img.w * 4];
        for (int x = 0; x < img.w; x++) {
            uint32_t p = row[x];
            uint32_t a = opaque ? 255 : p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            // Undoes the premultiplication, rounded to nearest: alpha 128 with red 64 gives (16320
            // + 64) / 128 = 128. Alpha 0 is skipped to avoid dividing by zero, and 255 needs no
            // change.
            if (a && a < 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            // The quotient passes 255 only when a channel is larger than its alpha; the clamp
            // stops it wrapping in the byte.
            out[x * 4 + 0] = (uint8_t)(r > 255 ? 255 : r);
            out[x * 4 + 1] = (uint8_t)(g > 255 ? 255 : g);
            out[x * 4 + 2] = (uint8_t)(b > 255 ? 255 : b);
            out[x * 4 + 3] = (uint8_t)a;
        }
    }
    return img;
}

// The caller owns the returned surface and must destroy it.
cairo_surface_t *surface_from_image(const RgbaImage &img) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.w, img.h);
    uint8_t *data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < img.h; y++) {
        // Rows are found by cairo's stride, which may be wider than w * 4 bytes.
        uint32_t *row = (uint32_t *)(data + (size_t)y * stride);
        const uint8_t *in = &img.px[(size_t)y * img.w * 4];
        for (int x = 0; x < img.w; x++) {
            uint32_t a = in[x * 4 + 3];
            // Premultiplies with rounding: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            uint32_t r = (in[x * 4 + 0] * a + 127) / 255;
            uint32_t g = (in[x * 4 + 1] * a + 127) / 255;
            uint32_t b = (in[x * 4 + 2] * a + 127) / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    // The pixels were written behind cairo's back, so it has to be told before the surface is
    // used.
    cairo_surface_mark_dirty(s);
    return s;
}

// stb_image inflates byte by byte and unfilters row by row. Filter "none"
// makes the unfiltering a copy and decodes 20-50 % faster than up, sub,
// paeth or adaptive filtering; deflate level 6 decodes as fast as level 9
// (the files are 5-10 % larger) and encodes five times faster.
// pixels: rows of w pixels of `in_channels` bytes; the first `out_channels`
// of each pixel are written (2 grey+alpha, 3 RGB, 4 RGBA)
static bool write_png(const std::string &path, int w, int h, const uint8_t *pixels, int in_channels,
                      int out_channels) {
    // Indexed by out_channels; entry 0 only fills the gap.
    static const int COLOUR_TYPES[5] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                        PNG_COLOR_TYPE_RGBA};
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, where setjmp then returns nonzero.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, COLOUR_TYPES[out_channels], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    std::vector<uint8_t> row((size_t)w * out_channels);
    for (int y = 0; y < h; y++) {
        const uint8_t *in = &pixels[(size_t)y * w * in_channels];
        // Equal counts pass the row straight through; otherwise the trailing channels of each
        // pixel are dropped.
        if (in_channels == out_channels) {
            png_write_row(png, in);
        } else {
            for (int x = 0; x < w; x++) memcpy(&row[(size_t)x * out_channels], &in[(size_t)x * in_channels], out_channels);
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered bytes, so a full disk may only show up here.
    return fclose(f) == 0;
}

bool write_png_rgba(const std::string &path, const RgbaImage &img) {
    return write_png(path, img.w, img.h, img.px.data(), 4, 4);
}
// Alpha is dropped without blending, so transparent pixels keep their stored colour.
bool write_png_rgb(const std::string &path, const RgbaImage &img) {
    return write_png(path, img.w, img.h, img.px.data(), 4, 3);
}
bool write_png_grey_alpha(const std::string &path, int w, int h, const std::vector<uint8_t> &ga) {
    return write_png(path, w, h, ga.data(), 2, 2);
}

void embed_file(std::string &s, const std::string &path, const std::string &sym, bool length_word) {
    s += "    .balign 16\n    .globl " + sym + "\n    .type " + sym + ", @object\n" + sym + ":\n";
    s += "    .incbin \"" + path + "\"\n";
    // The end symbol is set before any padding, so the size is exactly the file's.
    s += "    .set " + sym + "_END, .\n    .size " + sym + ", " + sym + "_END - " + sym + "\n";
    // A 10-byte file puts this word at offset 12, holding 10.
    if (length_word) {
        s += "    .balign 4\n    .globl " + sym + "_LENGTH\n    .type " + sym + "_LENGTH, @object\n";
        s += sym + "_LENGTH:\n    .long " + sym + "_END - " + sym + "\n    .size " + sym + "_LENGTH, 4\n";
    }
    s += "\n";
}

bool write_jpeg(const std::string &path, const RgbaImage &img, int quality) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The standard handler exits the process on a fatal libjpeg error, so false only means the
    // file failed to open or close.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = img.w;
    c.image_height = img.h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);  // baseline, not progressive
    jpeg_set_quality(&c, quality, TRUE);
    c.optimize_coding = TRUE;
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row((size_t)img.w * 3);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (c.next_scanline < c.image_height) {
        const uint8_t *in = &img.px[(size_t)c.next_scanline * img.w * 4];
        for (int x = 0; x < img.w; x++) memcpy(&row[x * 3], &in[x * 4], 3);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return fclose(f) == 0;
}

bool write_text(const std::string &path, const std::string &text) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fwrite(text.data(), 1, text.size(), f);
    return fclose(f) == 0;
}

// Pads to two digits: 3 gives city_03.jpg.
std::string city_file_name(int city) {
    char name[32];
    snprintf(name, sizeof name, "city_%02d.jpg", city);
    return name;
}

std::string find_numbered_svg(const std::string &dir, int n) {
    char prefix[8];
    snprintf(prefix, sizeof prefix, "%02d_", n);
    std::string found;
    DIR *d = opendir(dir.c_str());
    if (!d) return found;
    // readdir's order is unspecified, so the alphabetically first match is kept to make the result
    // repeatable.
    while (dirent *e = readdir(d)) {
        std::string name = e->d_name;
        // Longer than 7 demands at least one character between "07_" and ".svg".
        if (name.size() > 7 && name.compare(0, 3, prefix) == 0 && name.compare(name.size() - 4, 4, ".svg") == 0)
            if (found.empty() || name < found) found = name;
    }
    closedir(d);
    // An empty result means no match or an unreadable directory.
    return found.empty() ? found : dir + "/" + found;
}
