// The sprite atlas and the two title pictures, rendered from the SVG sources.
// A missing source gets a placeholder, so the build never depends on the art
// being finished.
#include "render/sprites.h"
#include "tools/bake.h"
#include "tools/bake_svg.h"

#include <cmath>
#include <cstdio>

// Lets bake_picture go straight to the placeholder for a missing source, without the error that
// open_svg would print.
static bool file_exists(const std::string &path) {
    FILE *f = fopen(path.c_str(), "rb");
    if (f) fclose(f);
    return f != nullptr;
}

static bool render_svg(cairo_t *cr, const std::string &path, double x, double y, double w, double h) {
    RsvgHandle *handle = open_svg(path);
    if (!handle) return false;
    RsvgRectangle viewport = {x, y, w, h};
    cairo_save(cr);
    // The clip keeps art that overflows its viewport from painting over the neighbouring sprites
    // in the atlas. The save and restore around it stop the clip from carrying over to the next
    // sprite.
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    bool ok = draw_svg(handle, cr, nullptr, viewport, path);
    cairo_restore(cr);
    g_object_unref(handle);
    return ok;
}

static void placeholder(cairo_t *cr, double x, double y, double size, int id, const char *label) {
    // The id picks a hue from 0 up to 6, and the clamped ramps below turn it into red, green and
    // blue. Id 1 gives 0.822, so r is 1, g is 0.822 and b is 0.
    double hue = fmod(id * 0.137, 1.0) * 6.0;
    double r = fabs(hue - 3.0) - 1.0, g = 2.0 - fabs(hue - 2.0), b = 2.0 - fabs(hue - 4.0);
    r = r < 0 ? 0 : r > 1 ? 1 : r;
    g = g < 0 ? 0 : g > 1 ? 1 : g;
    b = b < 0 ? 0 : b > 1 ? 1 : b;
    double cx = x + size / 2, cy = y + size / 2, rad = size * 0.42;
    cairo_arc(cr, cx, cy, rad, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.3 + 0.6 * r, 0.3 + 0.6 * g, 0.3 + 0.6 * b, 0.9);
    // The path is kept so that the stroke below can outline the same circle.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
    cairo_set_line_width(cr, size * 0.03);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "Noto Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size * 0.32);
    cairo_text_extents_t te;
    cairo_text_extents(cr, label, &te);
    // The extents are measured from the text origin, so the bearings are subtracted to centre the
    // visible ink rather than the origin.
    cairo_move_to(cr, cx - te.width / 2 - te.x_bearing, cy - te.height / 2 - te.y_bearing);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.1);
    cairo_show_text(cr, label);
}

static int bake_picture(const std::string &src, const std::string &out, int w, int h, const char *label) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t *cr = cairo_create(s);
    if (!file_exists(src) || !render_svg(cr, src, 0, 0, w, h)) {
        // The placeholder is a square as high as the picture, centred across it: at 720 by 360 it
        // starts at x = 180. The 7 only chooses its colour.
        placeholder(cr, (w - h) / 2.0, 0, h, 7, label);
    }
    cairo_destroy(cr);
    // The pixels are taken from the surface here, so it may be destroyed only afterwards.
    RgbaImage img = image_from_surface(s);
    cairo_surface_destroy(s);
    if (!write_png_rgba(out, img)) {
        fprintf(stderr, "bake: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

// Returns 0 on success and 1 when an output cannot be written. Sprites drawn as placeholders are
// counted and reported but do not fail the bake.
int bake_sprites(const std::string &svg_dir, const std::string &out_dir) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, SPRITE_ATLAS_W, SPRITE_ATLAS_H);
    cairo_t *cr = cairo_create(s);
    int missing = 0;
    for (int id = 0; id < SPRITE_COUNT; id++) {
        const SpriteRect &r = SPRITE_RECTS[id];
        std::string path = find_numbered_svg(svg_dir, id);
        // An SVG that is found but fails to load or render is replaced and counted just like a
        // missing one.
        if (path.empty() || !render_svg(cr, path, r.x, r.y, r.w, r.h)) {
            char label[8];
            snprintf(label, sizeof label, "%d", id);
            placeholder(cr, r.x, r.y, r.w, id, label);
            missing++;
        }
    }
    cairo_destroy(cr);
    RgbaImage atlas = image_from_surface(s);
    cairo_surface_destroy(s);
    if (missing) fprintf(stderr, "bake: %d of %d sprites drawn as placeholders\n", missing, (int)SPRITE_COUNT);
    if (!write_png_rgba(out_dir + "/" BAKE_SPRITE_ATLAS, atlas)) {
        fprintf(stderr, "bake: cannot write the sprite atlas\n");
        return 1;
    }
    int rc = bake_picture(svg_dir + "/title_art.svg", out_dir + "/" BAKE_TITLE_ART, 720, 360, "Pjokflyv");
    // The second picture is baked even if the first failed, and either failure makes the result 1.
    rc |= bake_picture(svg_dir + "/art.svg", out_dir + "/" BAKE_ART, 433, 300, "Pjok");
    return rc;
}
