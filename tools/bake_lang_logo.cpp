// The title logo of a language, lettered like the title artwork: a warm
// gradient from yellow to red with a light rim at the top left, a white
// rim, a dark outline running under all letters, and a soft shadow.
#include "tools/bake.h"
#include "tools/bake_lang.h"

#include <cmath>
#include <cstring>

// sizes as fractions of the em
static const double LOGO_EM_MAX = 160.0;  // px
static const double LOGO_TRACKING = 0.05;
static const double LOGO_OUTLINE = 0.075;  // half-width of the dark outline
static const double LOGO_RIM = 0.035;      // half-width of the white rim
static const double LOGO_SHADOW_X = 0.035, LOGO_SHADOW_Y = 0.055, LOGO_SHADOW_BLUR = 0.03;
static const double LOGO_GLOSS = 0.03;  // depth of the light edge inside the letters
static const double LOGO_PAD = 4.0;     // px

static void set_hex(cairo_t *cr, unsigned rgb, double alpha) {
    // Red is shifted down without a mask, so the colour must fit in 24 bits.
    cairo_set_source_rgba(cr, (rgb >> 16) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha);
}

// one box pass along each of count lines of n values, the lines line_step
// apart and their values step apart: the running mean of 2 radius + 1 values,
// counting those beyond the ends as 0
static void box_pass(const float *from, float *to, int count, size_t line_step, int n, size_t step, int radius) {
    int span = 2 * radius + 1;
    for (int l = 0; l < count; l++) {
        const float *src = from + (size_t)l * line_step;
        float *dst = to + (size_t)l * line_step;
        float sum = 0;
        for (int i = -radius; i <= radius; i++) sum += (i >= 0 && i < n) ? src[(size_t)i * step] : 0.0f;
        for (int i = 0; i < n; i++) {
            dst[(size_t)i * step] = sum / span;
            int out = i - radius, in = i + radius + 1;
            if (out >= 0) sum -= src[(size_t)out * step];
            if (in < n) sum += src[(size_t)in * step];
        }
    }
}

// three box passes approximate a gaussian
static void blur_alpha(cairo_surface_t *s, int radius) {
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    uint8_t *data = cairo_image_surface_get_data(s);
    std::vector<float> a((size_t)w * h), tmp((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) a[(size_t)y * w + x] = data[(size_t)y * stride + x];
    for (int pass = 0; pass < 3; pass++) {
        box_pass(a.data(), tmp.data(), h, w, w, 1, radius);  // along the rows
        box_pass(tmp.data(), a.data(), w, 1, h, w, radius);  // along the columns
    }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) data[(size_t)y * stride + x] = (uint8_t)lroundf(std::min(255.0f, a[(size_t)y * w + x]));
    cairo_surface_mark_dirty(s);
}

// Shapes the title twice: once at a probe size to learn its proportions, then at the em that fits
// the logo's height. The layers are painted back to front, and width and bytes are set only once
// the PNG has been written.
bool bake_logo(FontSet *fonts, const std::string &title, double word_space, const std::string &path, int *width,
               long *bytes, std::string *error) {
    std::u32string text = utf32_from_utf8(title);
    const double probe_em = 100.0;
    FontStyle style;
    style.tracking[0] = style.tracking[1] = LOGO_TRACKING * probe_em;
    style.word_space = word_space * probe_em;
    ShapedText probe = shape_text(fonts, text, probe_em, style);
    if (probe.missing >= 0 || probe.glyphs.empty()) {
        *error = "cannot letter the title";
        return false;
    }
    // everything scales with the em: fit the whole height into the logo
    double decor_top = LOGO_OUTLINE + LOGO_SHADOW_BLUR * 2, decor_bottom = LOGO_OUTLINE + LOGO_SHADOW_Y + LOGO_SHADOW_BLUR * 2;
    // Ink 100 px high at the probe is 1 em; the decoration adds 0.135 above and 0.19 below, so
    // 1.325 em must fit between the pads, and 132.5 px there would give an em of 100.
    double per_em = (probe.ink_top + probe.ink_bottom) / probe_em + decor_top + decor_bottom;
    double em = std::min(LOGO_EM_MAX, ((double)BAKE_LOGO_H - 2 * LOGO_PAD) / per_em);
    // Tracking and word space are in px, so they have to follow the em: the tracking is 5 px at
    // the probe and 8 px at an em of 160.
    style.tracking[0] = style.tracking[1] = LOGO_TRACKING * em;
    style.word_space = word_space * em;
    ShapedText shaped = shape_text(fonts, text, em, style);

    double left = LOGO_PAD + (LOGO_OUTLINE + LOGO_SHADOW_BLUR * 2) * em;
    // The right side needs more than the left because the shadow moves that way.
    double right = LOGO_PAD + (LOGO_OUTLINE + LOGO_SHADOW_X + LOGO_SHADOW_BLUR * 2) * em;
    int w = (int)ceil(left + (shaped.ink_right - shaped.ink_left) + right);
    double used = shaped.ink_top + shaped.ink_bottom + (decor_top + decor_bottom) * em;
    // When LOGO_EM_MAX caps the em, the decorated letters are lower than the logo, and the spare
    // height is split evenly above and below.
    double baseline = ((double)BAKE_LOGO_H - used) / 2 + decor_top * em + shaped.ink_top;
    double origin = left - shaped.ink_left;

    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, BAKE_LOGO_H);
    cairo_t *cr = cairo_create(surface);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

    // shadow: the outlined letters, moved, blurred, faint
    cairo_surface_t *shadow = cairo_image_surface_create(CAIRO_FORMAT_A8, w, BAKE_LOGO_H);
    cairo_t *sc = cairo_create(shadow);
    cairo_set_line_join(sc, CAIRO_LINE_JOIN_ROUND);
    glyph_path(fonts, sc, shaped, origin + LOGO_SHADOW_X * em, baseline + LOGO_SHADOW_Y * em);
    cairo_set_line_width(sc, 2 * LOGO_OUTLINE * em);
    cairo_stroke_preserve(sc);
    cairo_fill(sc);
    cairo_destroy(sc);
    blur_alpha(shadow, std::max(1, (int)lround(LOGO_SHADOW_BLUR * em)));
    set_hex(cr, 0x1d2340, 0.45);
    cairo_mask_surface(cr, shadow, 0, 0);
    cairo_surface_destroy(shadow);

    glyph_path(fonts, cr, shaped, origin, baseline);
    // The gradient fill uses up the current path, and the gloss needs the same letters twice more.
    cairo_path_t *letters = cairo_copy_path(cr);
    set_hex(cr, 0x1d2340, 1.0);
    cairo_set_line_width(cr, 2 * LOGO_OUTLINE * em);
    cairo_stroke_preserve(cr);
    cairo_fill_preserve(cr);
    set_hex(cr, 0xffffff, 1.0);
    // Half of this stroke lies inside the letters, where the gradient fill covers it again.
    // Outside, 0.035 em of white leaves 0.04 em of the dark outline showing.
    cairo_set_line_width(cr, 2 * LOGO_RIM * em);
    cairo_stroke_preserve(cr);
    cairo_fill_preserve(cr);

    double top = baseline - shaped.ink_top, bottom = baseline + shaped.ink_bottom;
    cairo_pattern_t *warm = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(warm, 0.0, 1.0, 0xf0 / 255.0, 0x8a / 255.0);
    cairo_pattern_add_color_stop_rgb(warm, 0.3, 1.0, 0xd2 / 255.0, 0x3a / 255.0);
    cairo_pattern_add_color_stop_rgb(warm, 0.68, 1.0, 0x8a / 255.0, 0x1c / 255.0);
    cairo_pattern_add_color_stop_rgb(warm, 1.0, 0xe8 / 255.0, 0x32 / 255.0, 0x2b / 255.0);
    cairo_set_source(cr, warm);
    cairo_fill(cr);
    cairo_pattern_destroy(warm);

    // gloss: the part of each letter not covered by itself moved down-right
    cairo_push_group(cr);
    cairo_append_path(cr, letters);
    set_hex(cr, 0xfffbe0, 0.75);
    cairo_fill(cr);
    // The erasing touches only the group, not the letters already painted beneath it. Popping the
    // group also restores the operator and the translation, so the result is painted in place.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    // At an em of 100 the copy moves 2.1 px right and 3 px down, leaving a sliver along the top
    // left edges.
    cairo_translate(cr, LOGO_GLOSS * em * 0.7, LOGO_GLOSS * em);
    cairo_append_path(cr, letters);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_path_destroy(letters);
    cairo_destroy(cr);

    RgbaImage img = image_from_surface(surface);
    cairo_surface_destroy(surface);
    if (!write_png_rgba(path, img)) {
        *error = "cannot write " + path;
        return false;
    }
    *width = w;
    *bytes = file_size(path);
    return true;
}
