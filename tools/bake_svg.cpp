// Opening and drawing the SVG sources, with the reason for any failure.
#include "tools/bake_svg.h"

#include <cstdio>

RsvgHandle *open_svg(const std::string &path) {
    GError *error = nullptr;
    RsvgHandle *svg = rsvg_handle_new_from_file(path.c_str(), &error);
    if (!svg) {
        // librsvg's own message is preferred, with a fixed word in case it left no error object,
        // which is freed here when there is one.
        fprintf(stderr, "bake: %s: %s\n", path.c_str(), error ? error->message : "unreadable");
        if (error) g_error_free(error);
    }
    return svg;
}

bool draw_svg(RsvgHandle *svg, cairo_t *cr, const char *id, const RsvgRectangle &viewport, const std::string &path) {
    GError *error = nullptr;
    bool ok = id ? rsvg_handle_render_layer(svg, cr, id, &viewport, &error)
                 : rsvg_handle_render_document(svg, cr, &viewport, &error);
    if (!ok) {
        // With an id the message reads "path: #name: reason", without one "path: reason". The
        // handle is not released on failure and stays with the caller.
        fprintf(stderr, "bake: %s: %s%s%s\n", path.c_str(), id ? id : "", id ? ": " : "",
                error ? error->message : "render failed");
        if (error) g_error_free(error);
    }
    return ok;
}
