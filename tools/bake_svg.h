// bake_svg.h -- the SVG sources of the sprite and city bakes, read with librsvg.
// Both say on stderr what went wrong, naming the file.
#pragma once

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <string>

// the SVG at path (g_object_unref it), or null when it cannot be read
RsvgHandle *open_svg(const std::string &path);
// draws the element `id` ("#name") of svg, or with a null id the whole
// document, fitted to viewport on cr; false when librsvg fails
bool draw_svg(RsvgHandle *svg, cairo_t *cr, const char *id, const RsvgRectangle &viewport, const std::string &path);
