// bake_city.h -- what the modules of the city painting share: colours, the
// painter of one picture, and the houses in their city's architecture.
#pragma once

#include "game/game.h"
#include "game/geometry.h"
#include "render/textures.h"

#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <initializer_list>

enum CityTime { TIME_DAY, TIME_MORNING, TIME_GOLDEN, TIME_SUNSET, TIME_DUSK, TIME_NIGHT, TIME_OVERCAST };

enum CityFlags {
    CITY_SNOW = 1,
    CITY_PALMS = 2,
    CITY_HILLS = 4,     // green or brown hills behind the town
    CITY_MOUNTAINS = 8, // high peaks with snow caps
    CITY_WATER = 16,    // a strip of sea on the horizon
    CITY_AURORA = 32,
    CITY_COBBLES = 64,  // a cobbled pavement
    CITY_WAVES = 128,   // a pavement of black and white waves
    CITY_SAND = 256,    // sand-coloured paving of a desert town
};


struct CityStyle {
    int time;
    int flags;
};

struct Rgb {
    double r, g, b;
};

inline Rgb hex(uint32_t v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }
inline Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline Rgb scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb mul(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

struct SkyLook {
    uint32_t top, mid, low;
    uint32_t light;  // tint of everything lit by this sky
};


constexpr Rgb OUTLINE = {0.15, 0.11, 0.17};

// small deterministic generator so each city gets its own skyline
struct Dice {
    uint32_t s;
    double unit() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 16777216.0;
    }
    double range(double a, double b) { return a + (b - a) * unit(); }
};

inline void set(cairo_t *cr, Rgb c, double a = 1.0) {
    cairo_set_source_rgba(cr, c.r > 1 ? 1 : c.r, c.g > 1 ? 1 : c.g, c.b > 1 ? 1 : c.b, a);
}

// a rectangle filled with c at opacity a
inline void fill_rect(cairo_t *cr, double x, double y, double w, double h, Rgb c, double a = 1.0) {
    cairo_rectangle(cr, x, y, w, h);
    set(cr, c, a);
    cairo_fill(cr);
}

// a colour on a gradient, `at` from 0 to 1 along it
struct Stop {
    double at;
    Rgb c;
    double alpha = 1.0;
};

// the gradient g (a new cairo linear or radial pattern) through the stops
// becomes the source; cr keeps it as long as it stays the source
inline void set_gradient(cairo_t *cr, cairo_pattern_t *g, std::initializer_list<Stop> stops) {
    for (const Stop &s : stops) cairo_pattern_add_color_stop_rgba(g, s.at, s.c.r, s.c.g, s.c.b, s.alpha);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

inline void outline(cairo_t *cr, double width) {
    set(cr, OUTLINE);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

inline void rounded_rect(cairo_t *cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

struct Painter {
    cairo_t *cr;
    const CityStyle *style;
    const SkyLook *sky;
    Rgb light;
    Dice dice;
    bool night() const { return style->time == TIME_NIGHT; }
    Rgb lit(Rgb c) const { return mul(c, light); }
};
inline double luma(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// the level's house `index` in the architecture of `city`, windows exactly
// where the level puts them; nothing rises above the roof line
void paint_house(Painter &p, const HouseDef &h, int index, int city);
