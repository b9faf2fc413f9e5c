// Renders one SVG into the square icon sizes of the hicolor theme:
//   pjok_icons SVG OUT_DIR NAME SIZE...
// writes OUT_DIR/SIZExSIZE/apps/NAME.png for every SIZE.
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

// Loads the SVG once and draws it afresh for each valid size onto a new transparent square
// surface, whose side is also the viewport, so the picture is scaled as vectors rather than
// resampled. Directories are made one level at a time, parent first, since mkdir creates no
// missing parents; its result is ignored, so existing ones do no harm. A failed size makes the
// exit status 1, but the remaining sizes are still tried.
static bool render_icon(RsvgHandle *svg, int size, const char *out_dir, const char *name) {
    char path[1024];
    snprintf(path, sizeof path, "%s/%dx%d", out_dir, size, size);
    mkdir(path, 0755);
    snprintf(path, sizeof path, "%s/%dx%d/apps", out_dir, size, size);
    mkdir(path, 0755);
    snprintf(path, sizeof path, "%s/%dx%d/apps/%s.png", out_dir, size, size, name);

    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t *cr = cairo_create(surface);
    RsvgRectangle viewport = {0.0, 0.0, (double)size, (double)size};
    GError *error = nullptr;
    bool ok = rsvg_handle_render_document(svg, cr, &viewport, &error);
    if (!ok) {
        fprintf(stderr, "pjok_icons: %s\n", error ? error->message : "cannot render");
        if (error) g_error_free(error);
    }
    cairo_destroy(cr);
    if (ok && cairo_surface_write_to_png(surface, path) != CAIRO_STATUS_SUCCESS) {
        fprintf(stderr, "pjok_icons: cannot write %s\n", path);
        ok = false;
    }
    cairo_surface_destroy(surface);
    return ok;
}

int main(int argc, char **argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: %s SVG OUT_DIR NAME SIZE...\n", argv[0]);
        return 2;
    }
    GError *error = nullptr;
    RsvgHandle *svg = rsvg_handle_new_from_file(argv[1], &error);
    if (!svg) {
        fprintf(stderr, "pjok_icons: %s: %s\n", argv[1], error ? error->message : "cannot read");
        return 1;
    }
    mkdir(argv[2], 0755);
    int status = 0;
    for (int i = 4; i < argc; i++) {
        int size = atoi(argv[i]);
        // atoi gives 0 for text such as "abc", so the size test stops it before a surface is
        // created.
        if (size < 1 || !render_icon(svg, size, argv[2], argv[3])) status = 1;
    }
    g_object_unref(svg);
    return status;
}
