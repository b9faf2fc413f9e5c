// The fifty city paintings: sky, the city's own distant landscape and
// landmarks (assets/cities/NN_slug.svg, groups "far" and "landmarks"), the
// level's houses with every window opening exactly where the level puts it,
// the hospital with its pad, and the street. Painted with cairo straight from
// LEVEL_TABLE; a city without an SVG gets a generic skyline.
//
// Preview one city while drawing it (writes city_NN.jpg and city_NN.png):
//   build/release/tools/pjok_bake cities /tmp/out --only 4
//
// Geometry (world px): a house of c columns and f floors spans x .. x+56c+28
// and roof_y = 560-60f .. 580; window centres at x+56col+42, 538-60floor;
// openings 36 x 42. The pad is 8 px high, centred at pad_x on the ground.
#include "game/game.h"
#include "render/textures.h"
#include "tools/bake.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <librsvg/rsvg.h>

enum CityTime { TIME_DAY, TIME_MORNING, TIME_GOLDEN, TIME_SUNSET, TIME_DUSK, TIME_NIGHT, TIME_OVERCAST };

enum CityFlags {
    CITY_SNOW = 1,
    CITY_PALMS = 2,
    CITY_HILLS = 4,     // green or brown hills behind the town
    CITY_MOUNTAINS = 8, // high peaks with snow caps
    CITY_WATER = 16,    // a strip of sea on the horizon
    CITY_AURORA = 32,
};

struct CityStyle {
    int time;
    uint32_t walls[4];
    int flags;
};

static const CityStyle CITY_STYLES[CITY_COUNT] = {
    {TIME_DAY, {0xf2c14e, 0xe07a5f, 0x8fb8de, 0x9fd8b4}, CITY_WATER},               // Copenhagen
    {TIME_MORNING, {0xf0e2c0, 0xc4604a, 0xd9a441, 0xa8c5da}, CITY_SNOW | CITY_HILLS}, // Oslo
    {TIME_DAY, {0xe3a857, 0xc8643b, 0xf4d35e, 0xf0a07c}, CITY_WATER},               // Stockholm
    {TIME_GOLDEN, {0xc0705a, 0xa6765e, 0xeadbc8, 0x8aa399}, 0},                     // Amsterdam
    {TIME_GOLDEN, {0xe9dcc3, 0xdcc7a1, 0xd4cfc4, 0xe5d3b3}, 0},                     // Paris
    {TIME_OVERCAST, {0xb8604a, 0xefe6d2, 0xa44a3a, 0xf2f0ea}, 0},                   // London
    {TIME_SUNSET, {0xd9734e, 0xe8a2a0, 0xe7b75f, 0xc9645a}, CITY_WATER},            // Venice
    {TIME_DAY, {0xf9d55a, 0x4fc1c0, 0xf08cae, 0x8dd17e}, CITY_PALMS | CITY_HILLS},  // Rio de Janeiro
    {TIME_MORNING, {0xb8d8e8, 0xf6cfd4, 0xf3e3a2, 0xc9e4c5}, CITY_HILLS | CITY_WATER}, // San Francisco
    {TIME_DAY, {0x9db4c0, 0x6aa6a0, 0xeee4cc, 0xc68b59}, CITY_MOUNTAINS | CITY_WATER}, // Vancouver
    {TIME_DUSK, {0xb8634a, 0x9c6a48, 0xd9c29c, 0xa7a9ac}, 0},                       // New York
    {TIME_DAY, {0xe2c48f, 0xf3efe6, 0xef8a6f, 0x7fb3d5}, CITY_WATER},               // Sydney
    {TIME_GOLDEN, {0xe8b84f, 0xcd5c45, 0xf1ece1, 0x6cb89b}, CITY_PALMS},            // Bangkok
    {TIME_NIGHT, {0xa8d5ba, 0xf0b1b5, 0xf2dc8e, 0x9cc3e4}, CITY_HILLS},             // Hong Kong
    {TIME_SUNSET, {0xefe4cf, 0xc9c6c0, 0xe0654a, 0xa6c9e2}, CITY_MOUNTAINS},        // Tokyo
    {TIME_DAY, {0xd9b26f, 0xb9b7b0, 0xb7d3a8, 0xe89f83}, 0},                        // Berlin
    {TIME_GOLDEN, {0xe0c08a, 0xecdcb8, 0xc98a5a, 0xd6a75c}, CITY_PALMS},            // Cairo
    {TIME_GOLDEN, {0xe3a04f, 0xd2773f, 0xecc56a, 0xe7a38b}, CITY_HILLS},            // Rome
    {TIME_DAY, {0xf08fb0, 0x5da9e9, 0xf7cd5d, 0xf29b54}, CITY_MOUNTAINS},           // Mexico City
    {TIME_NIGHT, {0xd4463b, 0xf2c94c, 0x5b8fc7, 0xeeeeea}, CITY_SNOW | CITY_AURORA | CITY_MOUNTAINS}, // Reykjavik
    {TIME_SUNSET, {0xd27a4f, 0xd98f7a, 0xe3a95c, 0xe8c79a}, CITY_PALMS | CITY_MOUNTAINS}, // Marrakesh
    {TIME_DAY, {0xf0dcb0, 0xe2b06a, 0xe8876a, 0xd9cdb5}, CITY_PALMS | CITY_WATER},  // Barcelona
    {TIME_GOLDEN, {0x62c2b5, 0xf3a0b5, 0xf5d26b, 0xa8d86e}, CITY_PALMS | CITY_WATER}, // Havana
    {TIME_DUSK, {0xeee9df, 0xa4b6c6, 0xc8bba8, 0x7db3b0}, CITY_HILLS},              // Seoul
    {TIME_DAY, {0xf4cc5b, 0xf0a4a0, 0x7aa7d8, 0xf2efe7}, CITY_HILLS | CITY_WATER},  // Lisbon
    {TIME_GOLDEN, {0xb86a4d, 0xd5c8ad, 0xa6a39b, 0xc98a5e}, CITY_WATER},            // Chicago
    {TIME_OVERCAST, {0xc94b3a, 0xb8b3a8, 0xdba55a, 0x77b29a}, CITY_HILLS},          // Beijing
    {TIME_DAY, {0xf28cb0, 0x7ec8e3, 0xf9d86b, 0xa3d977}, CITY_MOUNTAINS},           // Cape Town
    {TIME_SUNSET, {0xeed38a, 0xe9aa9c, 0xadd6b8, 0xefe2c4}, CITY_HILLS},            // Prague
    {TIME_NIGHT, {0x8fd3c8, 0xf4b8a6, 0xf7df86, 0xb7a6e0}, CITY_PALMS},             // Singapore
    {TIME_DAY, {0xd0443b, 0xf2c23f, 0x3f7fc4, 0x4ea36a}, CITY_SNOW | CITY_MOUNTAINS | CITY_WATER}, // Nuuk
    {TIME_GOLDEN, {0x5b9bd5, 0xf3cd54, 0xd8574a, 0x72b87a}, CITY_WATER},            // Buenos Aires
    {TIME_DAY, {0xf1cf6b, 0xefe3c8, 0xbcd6b3, 0xecae94}, CITY_HILLS},               // Vienna
    {TIME_DAY, {0xf4f2ec, 0xefe7d6, 0x9cc8e8, 0xe6d3ad}, CITY_HILLS},               // Athens
    {TIME_GOLDEN, {0xdec08d, 0xcf7c55, 0xece8dc, 0x8fba73}, CITY_PALMS | CITY_HILLS}, // Nairobi
    {TIME_SUNSET, {0xef9aa4, 0xf1cc6a, 0x5fbfb9, 0xefe2c8}, CITY_PALMS | CITY_WATER}, // Mumbai
    {TIME_NIGHT, {0xcfc3ad, 0xb3aea4, 0xc2493b, 0xece3cd}, CITY_SNOW | CITY_HILLS}, // Quebec City
    {TIME_MORNING, {0xf2cd5e, 0xe0a94e, 0x95c68a, 0xee9f9a}, CITY_PALMS},           // Hanoi
    {TIME_OVERCAST, {0xcf4a3e, 0x4f9a6b, 0x4e7fc0, 0xeecb5b}, CITY_HILLS},          // Dublin
    {TIME_DAY, {0xf1ede4, 0xa9cbe3, 0xe2cfa5, 0xa8ccaa}, CITY_HILLS | CITY_WATER},  // Auckland
    {TIME_SUNSET, {0xe0a65a, 0xecdcc0, 0xe59c8c, 0xc85a45}, CITY_WATER},            // Istanbul
    {TIME_DAY, {0xefe9dd, 0xc9744e, 0x4c86c6, 0xdcae68}, CITY_MOUNTAINS},           // Cusco
    {TIME_DUSK, {0xeadcc0, 0xdcb26e, 0xbfb8aa, 0xe3a593}, CITY_HILLS | CITY_WATER}, // Budapest
    {TIME_OVERCAST, {0xc6453c, 0xeeeeea, 0xecc04d, 0x5d9c6d}, CITY_HILLS | CITY_WATER}, // Torshavn
    {TIME_DAY, {0xece0c4, 0xe2cda0, 0xd07d58, 0xf2e9d6}, CITY_WATER | CITY_HILLS},  // Dubrovnik
    {TIME_NIGHT, {0xb9a3d9, 0x9ed9bf, 0xf2d46b, 0xef9481}, 0},                      // New Orleans
    {TIME_MORNING, {0xc9704a, 0xd9a04f, 0xece6da, 0xb85a44}, CITY_MOUNTAINS},       // Kathmandu
    {TIME_DAY, {0xf0cf6e, 0xeeece6, 0xa5b9c8, 0xb6cfae}, CITY_SNOW | CITY_WATER},   // Helsinki
    {TIME_DUSK, {0xb86a4f, 0xa8abb0, 0xe8dcc0, 0x7fa6c9}, CITY_WATER},              // Toronto
    {TIME_SUNSET, {0xe6cc96, 0xf2eee4, 0xdcc39a, 0xcf9262}, CITY_PALMS},            // Dubai
};

static const char *const CITY_NAMES[CITY_COUNT] = {
    "Copenhagen", "Oslo", "Stockholm", "Amsterdam", "Paris", "London", "Venice", "Rio de Janeiro", "San Francisco",
    "Vancouver", "New York", "Sydney", "Bangkok", "Hong Kong", "Tokyo", "Berlin", "Cairo", "Rome", "Mexico City",
    "Reykjavik", "Marrakesh", "Barcelona", "Havana", "Seoul", "Lisbon", "Chicago", "Beijing", "Cape Town", "Prague",
    "Singapore", "Nuuk", "Buenos Aires", "Vienna", "Athens", "Nairobi", "Mumbai", "Quebec City", "Hanoi", "Dublin",
    "Auckland", "Istanbul", "Cusco", "Budapest", "Torshavn", "Dubrovnik", "New Orleans", "Kathmandu", "Helsinki",
    "Toronto", "Dubai",
};

enum { CITY_JPEG_MAX = 200000 };

struct Rgb {
    double r, g, b;
};

static Rgb hex(uint32_t v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }
static Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
static Rgb scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
static Rgb mul(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

struct SkyLook {
    uint32_t top, mid, low;
    uint32_t light;  // tint of everything lit by this sky
};

static const SkyLook SKIES[] = {
    {0x3d8fd6, 0x79b9e8, 0xc6e7f7, 0xffffff},  // day
    {0x6d9fd8, 0xb9c9e4, 0xf8d9bc, 0xfff6ee},  // morning
    {0x4f8fd0, 0xa9c4dc, 0xf7d69a, 0xfff0d8},  // golden
    {0x3c4f98, 0xd2788a, 0xf8be6e, 0xffe0c8},  // sunset
    {0x1d2f62, 0x6a5594, 0xe3917a, 0xd8d0ec},  // dusk
    {0x0a1230, 0x1a2752, 0x33477e, 0xb4bce8},  // night
    {0x8fa2b5, 0xb6c3cf, 0xdde3e8, 0xf0f2f5},  // overcast
};

static const Rgb OUTLINE = {0.15, 0.11, 0.17};

// small deterministic generator so each city gets its own skyline
struct Dice {
    uint32_t s;
    double unit() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 16777216.0;
    }
    double range(double a, double b) { return a + (b - a) * unit(); }
};

static void set(cairo_t *cr, Rgb c, double a = 1.0) {
    cairo_set_source_rgba(cr, c.r > 1 ? 1 : c.r, c.g > 1 ? 1 : c.g, c.b > 1 ? 1 : c.b, a);
}

static void outline(cairo_t *cr, double width) {
    set(cr, OUTLINE);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

static void rounded_rect(cairo_t *cr, double x, double y, double w, double h, double r) {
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

static void paint_sky(Painter &p) {
    cairo_t *cr = p.cr;
    cairo_pattern_t *g = cairo_pattern_create_linear(0, 0, 0, 580);
    Rgb top = hex(p.sky->top), mid = hex(p.sky->mid), low = hex(p.sky->low);
    cairo_pattern_add_color_stop_rgb(g, 0.0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 0.55, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(g, 1.0, low.r, low.g, low.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);

    int t = p.style->time;
    if (t == TIME_NIGHT || t == TIME_DUSK) {
        int stars = t == TIME_NIGHT ? 90 : 35;
        for (int i = 0; i < stars; i++) {
            double x = p.dice.range(0, 960), y = p.dice.range(0, t == TIME_NIGHT ? 330 : 200);
            double r = p.dice.range(0.6, 1.8);
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            set(cr, hex(0xfff8e0), p.dice.range(0.5, 1.0));
            cairo_fill(cr);
        }
    }
    if (p.style->flags & CITY_AURORA) {
        for (int band = 0; band < 3; band++) {
            cairo_move_to(cr, -20, 150 + band * 26);
            for (int x = 0; x <= 980; x += 40)
                cairo_line_to(cr, x, 120 + band * 26 + 30 * sin(x * 0.008 + band * 1.7));
            for (int x = 980; x >= -20; x -= 40)
                cairo_line_to(cr, x, 60 + band * 22 + 24 * sin(x * 0.01 + band));
            cairo_close_path(cr);
            set(cr, band == 1 ? hex(0x6fe0b8) : hex(0x4fd08a), 0.18);
            cairo_fill(cr);
        }
    }

    // sun or moon, on the side away from the hospital's usual place
    double sx = 700 + p.dice.range(-60, 140), sy;
    switch (t) {
    case TIME_MORNING: sy = 250; break;
    case TIME_GOLDEN: sy = 200; break;
    case TIME_SUNSET: sy = 330; break;
    case TIME_DUSK: sy = 420; break;
    case TIME_NIGHT: sy = 90; break;
    case TIME_OVERCAST: sy = -100; break;
    default: sy = 90; break;
    }
    if (t == TIME_NIGHT) {
        cairo_arc(cr, sx, sy, 60, 0, 2 * M_PI);
        set(cr, hex(0xfff6d0), 0.08);
        cairo_fill(cr);
        cairo_arc(cr, sx, sy, 26, 0, 2 * M_PI);
        set(cr, hex(0xfdf3c8));
        cairo_fill(cr);
        cairo_arc(cr, sx + 12, sy - 7, 23, 0, 2 * M_PI);
        set(cr, hex(p.sky->top));
        cairo_fill(cr);
    } else if (t != TIME_OVERCAST && t != TIME_DUSK) {
        Rgb sun = t == TIME_SUNSET ? hex(0xffd37a) : hex(0xfff2b0);
        cairo_pattern_t *halo = cairo_pattern_create_radial(sx, sy, 20, sx, sy, 140);
        cairo_pattern_add_color_stop_rgba(halo, 0, sun.r, sun.g, sun.b, 0.5);
        cairo_pattern_add_color_stop_rgba(halo, 1, sun.r, sun.g, sun.b, 0.0);
        cairo_set_source(cr, halo);
        cairo_arc(cr, sx, sy, 140, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
        cairo_arc(cr, sx, sy, 34, 0, 2 * M_PI);
        set(cr, sun);
        cairo_fill(cr);
    }

    // clouds: clusters of puffs with a shaded belly
    int clouds = t == TIME_OVERCAST ? 9 : t == TIME_NIGHT ? 3 : 5;
    Rgb cloud = t == TIME_SUNSET ? hex(0xffd9c8) : t == TIME_DUSK ? hex(0xc7a4c0)
              : t == TIME_NIGHT ? hex(0x3c4a7a) : t == TIME_OVERCAST ? hex(0xeef1f4) : hex(0xffffff);
    Rgb belly = mix(cloud, hex(p.sky->mid), 0.45);
    for (int i = 0; i < clouds; i++) {
        double cx = p.dice.range(-40, 1000), cy = p.dice.range(40, 250), w = p.dice.range(90, 190);
        for (int layer = 0; layer < 2; layer++) {
            double dy = layer == 0 ? 5 : 0;
            for (int k = 0; k < 5; k++) {
                double px = cx - w / 2 + w * (k + 0.5) / 5.0;
                double r = w * (k == 2 ? 0.22 : k == 1 || k == 3 ? 0.18 : 0.13);
                cairo_arc(cr, px, cy + dy - r * 0.35, r, 0, 2 * M_PI);
                cairo_close_path(cr);
            }
            rounded_rect(cr, cx - w / 2, cy + dy - w * 0.1, w, w * 0.16, w * 0.08);
            set(cr, layer == 0 ? belly : cloud, t == TIME_NIGHT ? 0.6 : 0.92);
            cairo_fill(cr);
        }
    }
}

// far background: hills, mountains or sea, then two layers of a generic town
static void paint_distance(Painter &p) {
    cairo_t *cr = p.cr;
    Rgb haze = hex(p.sky->low);
    int f = p.style->flags;
    if (f & CITY_MOUNTAINS) {
        Rgb rock = mix(p.lit(hex(0x6f7f95)), haze, 0.45);
        cairo_move_to(cr, -10, 580);
        double x = -10;
        while (x < 970) {
            double w = p.dice.range(120, 230), h = p.dice.range(170, 280);
            cairo_line_to(cr, x + w / 2, 580 - h);
            cairo_line_to(cr, x + w, 580 - p.dice.range(60, 120));
            x += w;
        }
        cairo_line_to(cr, 970, 580);
        cairo_close_path(cr);
        set(cr, rock);
        cairo_fill_preserve(cr);
        // snow caps: the same peaks clipped to their upper part
        cairo_save(cr);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, 960, 360);
        set(cr, mix(hex(0xffffff), haze, 0.25), 0.9);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (f & CITY_HILLS) {
        Rgb hill = mix(p.lit(f & CITY_SNOW ? hex(0xdfe8ee) : hex(0x7fb069)), haze, 0.4);
        cairo_move_to(cr, -10, 580);
        double base = p.dice.range(430, 470);
        for (int x = -10; x <= 970; x += 20)
            cairo_line_to(cr, x, base - 40 * sin(x * 0.006 + p.dice.s % 7) - 25 * sin(x * 0.017 + 1.3));
        cairo_line_to(cr, 970, 580);
        cairo_close_path(cr);
        set(cr, hill);
        cairo_fill(cr);
    }
    if (f & CITY_WATER) {
        cairo_rectangle(cr, 0, 520, 960, 60);
        set(cr, mix(p.lit(hex(0x3f86c4)), haze, 0.35));
        cairo_fill(cr);
        for (int i = 0; i < 14; i++) {
            double x = p.dice.range(0, 940), y = p.dice.range(526, 576);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + p.dice.range(14, 34), y);
            set(cr, mix(hex(0xffffff), haze, 0.3), 0.5);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    }

    // generic skyline: blocks and a few towers, paler with distance
    for (int layer = 0; layer < 2; layer++) {
        Rgb base = p.night() ? hex(0x1c2444) : p.lit(hex(0x8a8fa6));
        Rgb c = mix(base, haze, layer == 0 ? 0.62 : 0.4);
        double x = p.dice.range(-30, 0);
        while (x < 960) {
            double w = p.dice.range(28, 70), h = p.dice.range(layer ? 40 : 80, layer ? 150 : 230);
            double top = 580 - h;
            cairo_rectangle(cr, x, top, w, h);
            int roof = (int)(p.dice.unit() * 5);
            if (roof == 0) {  // pitched
                cairo_move_to(cr, x, top);
                cairo_line_to(cr, x + w / 2, top - w * 0.35);
                cairo_line_to(cr, x + w, top);
                cairo_close_path(cr);
            } else if (roof == 1) {  // spire
                cairo_rectangle(cr, x + w / 2 - 2, top - 26, 4, 26);
            } else if (roof == 2) {  // dome
                cairo_arc(cr, x + w / 2, top, w * 0.3, M_PI, 2 * M_PI);
                cairo_close_path(cr);
            }
            set(cr, c);
            cairo_fill(cr);
            if ((p.night() || p.style->time == TIME_DUSK) && layer == 1) {
                for (double wy = top + 8; wy < 570; wy += 12)
                    for (double wx = x + 5; wx < x + w - 6; wx += 10)
                        if (p.dice.unit() < 0.22) {
                            cairo_rectangle(cr, wx, wy, 4, 5);
                            set(cr, hex(0xffd77a), 0.8);
                            cairo_fill(cr);
                        }
            }
            x += w + p.dice.range(-6, 14);
        }
    }
}

static void paint_bush(Painter &p, double cx, double w) {
    cairo_t *cr = p.cr;
    Rgb leaf = p.lit(p.style->flags & CITY_SNOW ? hex(0x5f8f6a) : hex(0x5cb85c));
    double h = w * 0.55 > 26 ? 26 : w * 0.55;
    cairo_move_to(cr, cx - w / 2, 580);
    cairo_curve_to(cr, cx - w / 2 - 4, 580 - h, cx - w * 0.1, 580 - h * 1.3, cx, 580 - h);
    cairo_curve_to(cr, cx + w * 0.1, 580 - h * 1.3, cx + w / 2 + 4, 580 - h, cx + w / 2, 580);
    cairo_close_path(cr);
    cairo_pattern_t *g = cairo_pattern_create_linear(0, 580 - h, 0, 580);
    Rgb top = scale(leaf, 1.15), bottom = scale(leaf, 0.75);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    outline(cr, 2.0);
}

static void paint_palm(Painter &p, double x, double h) {
    cairo_t *cr = p.cr;
    double tx = x + h * 0.18, ty = 580 - h;
    cairo_move_to(cr, x - 5, 580);
    cairo_curve_to(cr, x - 3, 580 - h * 0.5, tx - 8, ty + h * 0.3, tx - 3, ty);
    cairo_line_to(cr, tx + 3, ty);
    cairo_curve_to(cr, tx - 2, ty + h * 0.3, x + 3, 580 - h * 0.5, x + 5, 580);
    cairo_close_path(cr);
    set(cr, p.lit(hex(0xa47548)));
    cairo_fill_preserve(cr);
    outline(cr, 2.0);
    for (int k = 0; k < 6; k++) {
        double a = -M_PI + k * M_PI / 5.0 + 0.1;
        double ex = tx + cos(a) * h * 0.42, ey = ty + sin(a) * h * 0.18 + h * 0.12;
        cairo_move_to(cr, tx, ty);
        cairo_curve_to(cr, tx + cos(a) * h * 0.2, ty - h * 0.12, ex, ey - h * 0.08, ex, ey);
        cairo_curve_to(cr, ex - cos(a) * h * 0.1, ey - h * 0.02, tx + cos(a) * h * 0.15, ty - h * 0.02, tx, ty);
        cairo_close_path(cr);
        set(cr, p.lit(k & 1 ? hex(0x3f9b4f) : hex(0x52b35d)));
        cairo_fill_preserve(cr);
        outline(cr, 1.6);
    }
}

static void paint_hospital(Painter &p, int pad_x) {
    cairo_t *cr = p.cr;
    bool left = pad_x < 480;
    double x0 = left ? -4 : 788, w = 176, top = 450;
    Rgb wall = p.lit(hex(0xf4f1ea));
    cairo_rectangle(cr, x0, top, w, 580 - top);
    cairo_pattern_t *g = cairo_pattern_create_linear(x0, 0, x0 + w, 0);
    Rgb a = scale(wall, 1.0), b = scale(wall, 0.86);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    outline(cr, 2.5);
    // red band and roof edge
    cairo_rectangle(cr, x0 - 4, top - 8, w + 8, 10);
    set(cr, p.lit(hex(0xd83a3a)));
    cairo_fill_preserve(cr);
    outline(cr, 2.0);
    cairo_rectangle(cr, x0, top + 54, w, 6);
    set(cr, p.lit(hex(0xd83a3a)));
    cairo_fill(cr);
    // glazed windows, clearly not the dark openings of the houses
    for (int row = 0; row < 2; row++)
        for (int col = 0; col < 5; col++) {
            double wx = x0 + 14 + col * 32, wy = top + 14 + row * 66;
            if (row == 1 && col >= 1 && col <= 3) continue;  // the doorway's place
            rounded_rect(cr, wx, wy, 22, 26, 3);
            set(cr, p.night() ? hex(0xffe49a) : p.lit(hex(0xa9d8f2)));
            cairo_fill_preserve(cr);
            outline(cr, 1.6);
        }
    // sliding doors
    cairo_rectangle(cr, x0 + 52, top + 76, 72, 54);
    set(cr, p.night() ? hex(0xffe49a) : p.lit(hex(0x8fc8e8)));
    cairo_fill_preserve(cr);
    outline(cr, 2.0);
    cairo_move_to(cr, x0 + 88, top + 76);
    cairo_line_to(cr, x0 + 88, top + 130);
    outline(cr, 1.6);
    // the sign on the roof: white board with the red H
    double sx = x0 + w / 2 - 26, sy = top - 66;
    cairo_rectangle(cr, sx + 10, sy + 50, 5, 12);
    cairo_rectangle(cr, sx + 37, sy + 50, 5, 12);
    set(cr, p.lit(hex(0x8a8f99)));
    cairo_fill(cr);
    rounded_rect(cr, sx, sy, 52, 50, 7);
    set(cr, hex(0xffffff));
    cairo_fill_preserve(cr);
    outline(cr, 2.5);
    set(cr, hex(0xe02828));
    cairo_rectangle(cr, sx + 12, sy + 9, 8, 32);
    cairo_rectangle(cr, sx + 32, sy + 9, 8, 32);
    cairo_rectangle(cr, sx + 12, sy + 21, 28, 8);
    cairo_fill(cr);
    // the pad: an 8 px slab with hazard stripes and two lamps
    double pw = 124, pxl = pad_x - pw / 2;
    cairo_rectangle(cr, pxl, 572, pw, 8);
    set(cr, p.lit(hex(0x5d636e)));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_rectangle(cr, pxl, 572, pw, 8);
    cairo_clip(cr);
    for (double sx2 = pxl - 8; sx2 < pxl + pw; sx2 += 16) {
        cairo_move_to(cr, sx2, 580);
        cairo_line_to(cr, sx2 + 8, 572);
        cairo_line_to(cr, sx2 + 16, 572);
        cairo_line_to(cr, sx2 + 8, 580);
        cairo_close_path(cr);
    }
    set(cr, hex(0xf5c518));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_rectangle(cr, pxl, 572, pw, 8);
    outline(cr, 2.0);
    for (int side = 0; side < 2; side++) {
        double lx = side ? pxl + pw - 4 : pxl + 4;
        cairo_arc(cr, lx, 569, 3.5, 0, 2 * M_PI);
        set(cr, hex(side ? 0x3ddc6a : 0xff4a3a));
        cairo_fill_preserve(cr);
        outline(cr, 1.2);
    }
}

static void paint_house(Painter &p, const HouseDef &h, int index, int city) {
    cairo_t *cr = p.cr;
    double x = h.x, w = 56.0 * h.columns + 28, top = 560.0 - 60 * h.floors;
    Rgb wall = hex(p.style->walls[(index + city) % 4]);
    // the dark openings must stand out of every wall
    double luma = 0.299 * wall.r + 0.587 * wall.g + 0.114 * wall.b;
    if (luma < 0.5) wall = mix(wall, hex(0xffffff), (0.5 - luma) / (1.0 - luma));
    wall = p.lit(wall);
    int kind = (index * 3 + city) % 3;  // 0 plaster, 1 brick courses, 2 floor bands

    cairo_rectangle(cr, x, top, w, 580 - top);
    cairo_pattern_t *g = cairo_pattern_create_linear(x, 0, x + w, 0);
    Rgb a = scale(wall, 1.06), b = scale(wall, 0.9);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 0.7, wall.r, wall.g, wall.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);

    if (kind == 1) {
        set(cr, scale(wall, 0.8), 0.35);
        cairo_set_line_width(cr, 1.0);
        for (double y = top + 16; y < 570; y += 8) {
            cairo_move_to(cr, x + 2, y + 0.5);
            cairo_line_to(cr, x + w - 2, y + 0.5);
        }
        cairo_stroke(cr);
    } else if (kind == 2) {
        set(cr, scale(wall, 0.82), 0.7);
        for (int f = 1; f < h.floors; f++) {
            cairo_rectangle(cr, x, 568 - 60.0 * f - 3, w, 4);
        }
        cairo_fill(cr);
    }
    // shadow under the cornice and on the right edge
    cairo_rectangle(cr, x, top + 10, w, 6);
    set(cr, OUTLINE, 0.18);
    cairo_fill(cr);
    cairo_rectangle(cr, x + w - 6, top + 10, 6, 570 - top - 10);
    set(cr, OUTLINE, 0.12);
    cairo_fill(cr);
    // plinth
    cairo_rectangle(cr, x, 570, w, 10);
    set(cr, scale(wall, 0.7));
    cairo_fill(cr);

    static const uint32_t TRIMS[4] = {0xfbf8ef, 0xf7ecd0, 0xe6f0f7, 0xf4f0e0};
    Rgb trim = p.lit(mix(hex(TRIMS[(index * 5 + city) % 4]), wall, 0.12));
    for (int f = 0; f < h.floors; f++)
        for (int c = 0; c < h.columns; c++) {
            double wx = h.x + 56 * c + 42, wy = 538 - 60 * f;
            // lintel, frame, sill
            if (kind != 2) {
                rounded_rect(cr, wx - 23, wy - 29, 46, 6, 2);
                set(cr, scale(wall, 0.78));
                cairo_fill_preserve(cr);
                outline(cr, 1.4);
            }
            cairo_rectangle(cr, wx - 21, wy - 24, 42, 48);
            set(cr, trim);
            cairo_fill_preserve(cr);
            outline(cr, 1.6);
            cairo_pattern_t *inside = cairo_pattern_create_linear(0, wy - 21, 0, wy + 21);
            Rgb in_top = p.night() ? hex(0x141426) : hex(0x222238);
            Rgb in_low = p.night() ? hex(0x24243a) : hex(0x3a3a52);
            cairo_pattern_add_color_stop_rgb(inside, 0, in_top.r, in_top.g, in_top.b);
            cairo_pattern_add_color_stop_rgb(inside, 1, in_low.r, in_low.g, in_low.b);
            cairo_rectangle(cr, wx - 18, wy - 21, 36, 42);
            cairo_set_source(cr, inside);
            cairo_fill(cr);
            cairo_pattern_destroy(inside);
            rounded_rect(cr, wx - 24, wy + 21, 48, 6, 2);
            set(cr, trim);
            cairo_fill_preserve(cr);
            outline(cr, 1.4);
        }

    // cornice: the flat roof people stand on, as wide as the landing span
    rounded_rect(cr, x - 4, top, w + 8, 11, 2);
    Rgb cornice = scale(mix(wall, hex(0x6b4a3a), 0.35), 0.95);
    set(cr, cornice);
    cairo_fill_preserve(cr);
    outline(cr, 2.0);
    cairo_move_to(cr, x - 1, top + 2.5);
    cairo_line_to(cr, x + w + 1, top + 2.5);
    set(cr, scale(cornice, 1.35), 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    if (kind != 0) {  // dentils under the cornice
        for (double dx = x + 5; dx + 5 < x + w; dx += 10) cairo_rectangle(cr, dx, top + 11, 5, 4);
        set(cr, scale(cornice, 0.85));
        cairo_fill(cr);
    }
    // a drainpipe down the side away from the light
    cairo_rectangle(cr, x + w - 9, top + 11, 4, 559 - top);
    set(cr, scale(wall, 0.72));
    cairo_fill_preserve(cr);
    outline(cr, 1.0);
    if (p.style->flags & CITY_SNOW) {
        rounded_rect(cr, x - 5, top - 4, w + 10, 7, 3.5);
        set(cr, mul(hex(0xfbfdff), p.light));
        cairo_fill_preserve(cr);
        outline(cr, 1.4);
    }
    cairo_rectangle(cr, x, top + 11, w, 569 - top);
    outline(cr, 2.5);
}

static void paint_birds(Painter &p) {
    if (p.night()) return;
    cairo_t *cr = p.cr;
    int flocks = 1 + (int)(p.dice.unit() * 2);
    for (int f = 0; f < flocks; f++) {
        double fx = p.dice.range(260, 900), fy = p.dice.range(60, 200);
        int n = 2 + (int)(p.dice.unit() * 3);
        for (int i = 0; i < n; i++) {
            double bx = fx + i * 16 + p.dice.range(-4, 4), by = fy + (i % 2) * 8 + p.dice.range(-3, 3);
            double span = p.dice.range(5, 8);
            cairo_move_to(cr, bx - span, by - 2);
            cairo_curve_to(cr, bx - span / 2, by - 5, bx - 1, by - 3, bx, by);
            cairo_curve_to(cr, bx + 1, by - 3, bx + span / 2, by - 5, bx + span, by - 2);
            set(cr, mix(OUTLINE, hex(p.sky->mid), 0.25), 0.85);
            cairo_set_line_width(cr, 1.6);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    }
}

// a red hydrant on the pavement, below the ground-floor sills
static void paint_hydrant(Painter &p, double cx) {
    cairo_t *cr = p.cr;
    rounded_rect(cr, cx - 5, 567, 10, 13, 2);
    cairo_rectangle(cr, cx - 8, 571, 16, 4);
    set(cr, p.lit(hex(0xe0322a)));
    cairo_fill_preserve(cr);
    outline(cr, 1.4);
    cairo_arc(cr, cx, 566, 4, M_PI, 2 * M_PI);
    set(cr, p.lit(hex(0xf2c230)));
    cairo_fill_preserve(cr);
    outline(cr, 1.2);
}

// a street lamp in a gap between two houses
static void paint_lamp(Painter &p, double cx) {
    cairo_t *cr = p.cr;
    cairo_rectangle(cr, cx - 2, 512, 4, 68);
    set(cr, p.lit(hex(0x3d4a5c)));
    cairo_fill_preserve(cr);
    outline(cr, 1.2);
    if (p.night() || p.style->time == TIME_DUSK) {
        cairo_pattern_t *g = cairo_pattern_create_radial(cx, 512, 2, cx, 512, 30);
        cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.9, 0.55, 0.55);
        cairo_pattern_add_color_stop_rgba(g, 1, 1.0, 0.9, 0.55, 0.0);
        cairo_set_source(cr, g);
        cairo_arc(cr, cx, 512, 30, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    rounded_rect(cr, cx - 6, 502, 12, 11, 3);
    set(cr, p.night() || p.style->time == TIME_DUSK ? hex(0xffe9a0) : p.lit(hex(0xf4f1e0)));
    cairo_fill_preserve(cr);
    outline(cr, 1.4);
    cairo_rectangle(cr, cx - 7, 500, 14, 3);
    set(cr, p.lit(hex(0x3d4a5c)));
    cairo_fill(cr);
}

static void paint_street(Painter &p) {
    cairo_t *cr = p.cr;
    bool snow = p.style->flags & CITY_SNOW;
    cairo_rectangle(cr, 0, 580, 960, 15);
    set(cr, p.lit(snow ? hex(0xe8eef4) : hex(0xcfc8bb)));
    cairo_fill(cr);
    for (int x = 0; x < 960; x += 32) {
        cairo_move_to(cr, x + 0.5, 581);
        cairo_line_to(cr, x + 0.5, 594);
    }
    set(cr, OUTLINE, 0.18);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_rectangle(cr, 0, 595, 960, 4);
    set(cr, p.lit(hex(0x9b958a)));
    cairo_fill(cr);
    cairo_move_to(cr, 0, 580);
    cairo_line_to(cr, 960, 580);
    outline(cr, 2.0);
    cairo_rectangle(cr, 0, 599, 960, 41);
    cairo_pattern_t *g = cairo_pattern_create_linear(0, 599, 0, 640);
    Rgb a = p.lit(hex(0x575b66)), b = p.lit(hex(0x44474f));
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_move_to(cr, 0, 599);
    cairo_line_to(cr, 960, 599);
    outline(cr, 1.5);
    for (int x = 10; x < 960; x += 70) cairo_rectangle(cr, x, 618, 40, 4);
    set(cr, p.lit(hex(0xf2f0e6)));
    cairo_fill(cr);
}

// the city's SVG: "NN_slug.svg" in dir, or "" when it has none
static std::string find_city_svg(const std::string &dir, int city) {
    char prefix[8];
    snprintf(prefix, sizeof prefix, "%02d_", city);
    std::string found;
    DIR *d = opendir(dir.c_str());
    if (!d) return found;
    while (dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 7 && n.compare(0, 3, prefix) == 0 && n.compare(n.size() - 4, 4, ".svg") == 0)
            if (found.empty() || n < found) found = n;
    }
    closedir(d);
    return found.empty() ? found : dir + "/" + found;
}

// the sky gradient's colour at row y, for the haze
static Rgb sky_at(const SkyLook *sky, double y) {
    double t = y / 580.0;
    if (t < 0) t = 0;
    if (t > 1) t = 1;
    if (t < 0.55) return mix(hex(sky->top), hex(sky->mid), t / 0.55);
    return mix(hex(sky->mid), hex(sky->low), (t - 0.55) / 0.45);
}

// One top-level group of the SVG on a transparent world-size layer, or null
// when the SVG has no such group. Only that group is drawn.
static cairo_surface_t *render_svg_layer(RsvgHandle *svg, const char *id, const std::string &path, bool *ok) {
    if (!rsvg_handle_has_sub(svg, id)) return nullptr;
    cairo_surface_t *layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, CITY_W, CITY_H);
    cairo_t *cr = cairo_create(layer);
    RsvgRectangle viewport = {0, 0, (double)CITY_W, (double)CITY_H};
    GError *error = nullptr;
    if (!rsvg_handle_render_layer(svg, cr, id, &viewport, &error)) {
        fprintf(stderr, "bake: %s: %s: %s\n", path.c_str(), id, error ? error->message : "render failed");
        if (error) g_error_free(error);
        *ok = false;
    }
    cairo_destroy(cr);
    cairo_surface_flush(layer);
    return layer;
}

// Aerial perspective: the layer is lit like the houses and then faded by
// `haze` towards the sky colour of its row.
static void haze_layer(cairo_surface_t *layer, const Painter &p, double haze) {
    uint8_t *data = cairo_image_surface_get_data(layer);
    int stride = cairo_image_surface_get_stride(layer);
    for (int y = 0; y < CITY_H; y++) {
        Rgb sky = sky_at(p.sky, y);
        double kr = p.light.r * (1 - haze), kg = p.light.g * (1 - haze), kb = p.light.b * (1 - haze);
        double hr = sky.r * haze * 255, hg = sky.g * haze * 255, hb = sky.b * haze * 255;
        uint32_t *row = (uint32_t *)(data + (size_t)y * stride);
        for (int x = 0; x < CITY_W; x++) {
            uint32_t v = row[x];
            uint32_t a = v >> 24;
            if (!a) continue;
            double af = a / 255.0;
            uint32_t r = (uint32_t)lround(((v >> 16) & 255) * kr + hr * af);
            uint32_t g = (uint32_t)lround(((v >> 8) & 255) * kg + hg * af);
            uint32_t b = (uint32_t)lround((v & 255) * kb + hb * af);
            row[x] = a << 24 | (r > a ? a : r) << 16 | (g > a ? a : g) << 8 | (b > a ? a : b);
        }
    }
    cairo_surface_mark_dirty(layer);
}

// Nothing of the landmarks may stand in the band just above a roof, where it
// would look like an obstacle or a place to stand.
static bool roof_bands_clear(cairo_surface_t *landmarks, const LevelDef &lv, int city) {
    enum { ROOF_BAND = 48, SOLID = 40 };
    const uint8_t *data = cairo_image_surface_get_data(landmarks);
    int stride = cairo_image_surface_get_stride(landmarks);
    bool clear = true;
    for (int i = 0; i < lv.house_count; i++) {
        const HouseDef &h = lv.houses[i];
        int roof = 560 - 60 * h.floors, x0 = h.x - 6, x1 = h.x + 56 * h.columns + 34;
        int bad_x0 = CITY_W, bad_x1 = -1, bad_y0 = CITY_H, bad_y1 = -1;
        for (int y = roof - ROOF_BAND; y < roof; y++) {
            if (y < 0) continue;
            const uint32_t *row = (const uint32_t *)(data + (size_t)y * stride);
            for (int x = x0 < 0 ? 0 : x0; x <= x1 && x < CITY_W; x++)
                if ((row[x] >> 24) > SOLID) {
                    if (x < bad_x0) bad_x0 = x;
                    if (x > bad_x1) bad_x1 = x;
                    if (y < bad_y0) bad_y0 = y;
                    if (y > bad_y1) bad_y1 = y;
                }
        }
        if (bad_x1 >= 0) {
            fprintf(stderr,
                    "bake: city %02d (%s): landmarks stand above the roof of house %d at x %d..%d, y %d..%d; "
                    "keep x %d..%d clear from y %d to %d\n",
                    city, CITY_NAMES[city], i, bad_x0, bad_x1, bad_y0, bad_y1, x0, x1, roof - ROOF_BAND, roof);
            clear = false;
        }
    }
    return clear;
}

// the city's own layers from its SVG; false on an unreadable SVG or a
// landmark in a roof band
static bool paint_svg_layers(Painter &p, const std::string &path, int city, bool *drawn) {
    *drawn = false;
    GError *error = nullptr;
    RsvgHandle *svg = rsvg_handle_new_from_file(path.c_str(), &error);
    if (!svg) {
        fprintf(stderr, "bake: %s: %s\n", path.c_str(), error ? error->message : "unreadable");
        if (error) g_error_free(error);
        return false;
    }
    bool ok = true;
    cairo_surface_t *far = render_svg_layer(svg, "#far", path, &ok);
    cairo_surface_t *landmarks = render_svg_layer(svg, "#landmarks", path, &ok);
    g_object_unref(svg);
    if (landmarks && !roof_bands_clear(landmarks, LEVEL_TABLE[city], city)) ok = false;
    cairo_surface_t *layers[2] = {far, landmarks};
    const double hazes[2] = {0.42, 0.12};
    for (int i = 0; i < 2; i++) {
        if (!layers[i]) continue;
        haze_layer(layers[i], p, hazes[i]);
        cairo_set_source_surface(p.cr, layers[i], 0, 0);
        cairo_paint(p.cr);
        cairo_surface_destroy(layers[i]);
        *drawn = true;
    }
    return ok;
}

static bool paint_city(cairo_t *cr, int city, const std::string &svg_dir) {
    const LevelDef &lv = LEVEL_TABLE[city];
    Painter p;
    p.cr = cr;
    p.style = &CITY_STYLES[city];
    p.sky = &SKIES[p.style->time];
    p.light = hex(p.sky->light);
    p.dice.s = 0x9e3779b9u ^ (uint32_t)(city * 7919 + 17);

    paint_sky(p);
    bool ok = true, drawn = false;
    std::string svg = find_city_svg(svg_dir, city);
    if (!svg.empty()) ok = paint_svg_layers(p, svg, city, &drawn);
    if (!drawn) {
        paint_distance(p);
        if (p.style->flags & CITY_PALMS) {
            bool left = lv.pad_x < 480;
            paint_palm(p, left ? 930 : 16, 110);
            paint_palm(p, left ? 184 : 770, 96);
        }
    }
    paint_birds(p);
    // greenery in the gaps between houses
    double gap_left[MAX_HOUSES + 1], gap_right[MAX_HOUSES + 1];
    double prev_right = lv.pad_x < 480 ? 172 : -10;
    for (int i = 0; i <= lv.house_count; i++) {
        gap_left[i] = prev_right;
        gap_right[i] = i < lv.house_count ? lv.houses[i].x - 4 : (lv.pad_x < 480 ? 970 : 784);
        double gap = gap_right[i] - gap_left[i];
        if (!drawn && gap > 22) paint_bush(p, (gap_left[i] + gap_right[i]) / 2, gap - 8 > 60 ? 60 : gap - 8);
        if (i < lv.house_count) prev_right = lv.houses[i].x + 56.0 * lv.houses[i].columns + 32;
    }
    paint_hospital(p, lv.pad_x);
    for (int i = 0; i < lv.house_count; i++) paint_house(p, lv.houses[i], i, city);
    paint_street(p);
    // lamps in the inner gaps wide enough, a hydrant in front of one house
    for (int i = 1; i < lv.house_count; i++)
        if (gap_right[i] - gap_left[i] >= 18 && (i + city) % 2 == 0) paint_lamp(p, (gap_left[i] + gap_right[i]) / 2);
    const HouseDef &h = lv.houses[city % lv.house_count];
    paint_hydrant(p, h.x + 56.0 * (h.columns / 2) + 14);
    return ok;
}

static bool bake_city(int city, const std::string &svg_dir, const std::string &out_dir, bool preview) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, CITY_W, CITY_H);
    cairo_t *cr = cairo_create(s);
    bool ok = paint_city(cr, city, svg_dir);
    cairo_destroy(cr);
    RgbaImage img = image_from_surface(s);
    cairo_surface_destroy(s);
    for (size_t i = 3; i < img.px.size(); i += 4) img.px[i] = 255;
    std::string path = out_dir + "/" + city_file_name(city);
    if (!write_jpeg(path, img, 90)) {
        fprintf(stderr, "bake: cannot write %s\n", path.c_str());
        return false;
    }
    FILE *f = fopen(path.c_str(), "rb");
    long size = 0;
    if (f && fseek(f, 0, SEEK_END) == 0) size = ftell(f);
    if (f) fclose(f);
    if (size > CITY_JPEG_MAX) {
        fprintf(stderr, "bake: city %02d (%s): %s is %ld bytes, more than %d\n", city, CITY_NAMES[city],
                path.c_str(), size, CITY_JPEG_MAX);
        ok = false;
    }
    if (preview) {
        std::string png = path.substr(0, path.size() - 4) + ".png";
        if (!write_png_rgb(png, img)) {
            fprintf(stderr, "bake: cannot write %s\n", png.c_str());
            return false;
        }
        printf("%s\n%s\n", path.c_str(), png.c_str());
    }
    return ok;
}

int bake_cities(const std::string &svg_dir, const std::string &out_dir, int only) {
    int rc = 0;
    for (int city = 0; city < CITY_COUNT; city++)
        if ((only < 0 || only == city) && !bake_city(city, svg_dir, out_dir, only >= 0)) rc = 1;
    return rc;
}
