// The fifty city paintings: sky, the city's own distant landscape and
// landmarks (assets/cities/NN_slug.svg, groups "far" and "landmarks"), the
// level's houses with every window opening exactly where the level puts it,
// the hospital with its pad, and the street. Painted with cairo straight from
// LEVEL_TABLE; a city without an SVG gets a generic skyline.
//
// Preview one city while drawing it (writes city_NN.jpg and city_NN.png):
//   build/release/tools/pjok_bake cities /tmp/out --only 4
//
// Houses, windows and roofs stand where game/geometry.h puts them; openings
// are 36 x 42. The pad is 8 px high, centred at pad_x on the ground.
#include "game/game.h"
#include "render/textures.h"
#include "tools/bake.h"
#include "tools/bake_city.h"
#include "tools/bake_svg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>


// Indexed by the same city number as CITY_NAMES and LEVEL_TABLE, so the three tables must keep one
// order. The time picks the row of SKIES. In this file the mountain, hill, water and palm flags
// matter just for cities whose SVG drew nothing; aurora, snow, waves, sand and cobbles act on the
// sky and street either way.
static const CityStyle CITY_STYLES[CITY_COUNT] = {
    {TIME_DAY, CITY_WATER | CITY_COBBLES},                      // Copenhagen
    {TIME_MORNING, CITY_SNOW | CITY_HILLS},                     // Oslo
    {TIME_DAY, CITY_WATER | CITY_COBBLES},                      // Stockholm
    {TIME_GOLDEN, CITY_COBBLES},                                // Amsterdam
    {TIME_GOLDEN, 0},                                           // Paris
    {TIME_OVERCAST, 0},                                         // London
    {TIME_SUNSET, CITY_WATER | CITY_COBBLES},                   // Venice
    {TIME_DAY, CITY_PALMS | CITY_HILLS | CITY_WAVES},           // Rio de Janeiro
    {TIME_MORNING, CITY_HILLS | CITY_WATER},                    // San Francisco
    {TIME_DAY, CITY_MOUNTAINS | CITY_WATER},                    // Vancouver
    {TIME_DUSK, 0},                                             // New York
    {TIME_DAY, CITY_WATER},                                     // Sydney
    {TIME_GOLDEN, CITY_PALMS},                                  // Bangkok
    {TIME_NIGHT, CITY_HILLS},                                   // Hong Kong
    {TIME_SUNSET, CITY_MOUNTAINS},                              // Tokyo
    {TIME_DAY, 0},                                              // Berlin
    {TIME_GOLDEN, CITY_PALMS | CITY_SAND},                      // Cairo
    {TIME_GOLDEN, CITY_HILLS | CITY_COBBLES},                   // Rome
    {TIME_DAY, CITY_MOUNTAINS},                                 // Mexico City
    {TIME_NIGHT, CITY_SNOW | CITY_AURORA | CITY_MOUNTAINS},     // Reykjavik
    {TIME_SUNSET, CITY_PALMS | CITY_MOUNTAINS | CITY_COBBLES},  // Marrakesh
    {TIME_DAY, CITY_PALMS | CITY_WATER},                        // Barcelona
    {TIME_GOLDEN, CITY_PALMS | CITY_WATER | CITY_COBBLES},      // Havana
    {TIME_DUSK, CITY_HILLS},                                    // Seoul
    {TIME_DAY, CITY_HILLS | CITY_WATER | CITY_WAVES},           // Lisbon
    {TIME_GOLDEN, CITY_WATER},                                  // Chicago
    {TIME_OVERCAST, CITY_HILLS},                                // Beijing
    {TIME_DAY, CITY_MOUNTAINS},                                 // Cape Town
    {TIME_SUNSET, CITY_HILLS | CITY_COBBLES},                   // Prague
    {TIME_NIGHT, CITY_PALMS},                                   // Singapore
    {TIME_DAY, CITY_SNOW | CITY_MOUNTAINS | CITY_WATER},        // Nuuk
    {TIME_GOLDEN, CITY_WATER},                                  // Buenos Aires
    {TIME_DAY, CITY_HILLS | CITY_COBBLES},                      // Vienna
    {TIME_DAY, CITY_HILLS},                                     // Athens
    {TIME_GOLDEN, CITY_PALMS | CITY_HILLS},                     // Nairobi
    {TIME_SUNSET, CITY_PALMS | CITY_WATER},                     // Mumbai
    {TIME_NIGHT, CITY_SNOW | CITY_HILLS | CITY_COBBLES},        // Quebec City
    {TIME_MORNING, CITY_PALMS},                                 // Hanoi
    {TIME_OVERCAST, CITY_HILLS},                                // Dublin
    {TIME_DAY, CITY_HILLS | CITY_WATER},                        // Auckland
    {TIME_SUNSET, CITY_WATER | CITY_COBBLES},                   // Istanbul
    {TIME_DAY, CITY_MOUNTAINS | CITY_COBBLES},                  // Cusco
    {TIME_DUSK, CITY_HILLS | CITY_WATER | CITY_COBBLES},        // Budapest
    {TIME_OVERCAST, CITY_HILLS | CITY_WATER},                   // Torshavn
    {TIME_DAY, CITY_WATER | CITY_HILLS | CITY_COBBLES},         // Dubrovnik
    {TIME_NIGHT, 0},                                            // New Orleans
    {TIME_MORNING, CITY_MOUNTAINS},                             // Kathmandu
    {TIME_DAY, CITY_SNOW | CITY_WATER},                         // Helsinki
    {TIME_DUSK, CITY_WATER},                                    // Toronto
    {TIME_SUNSET, CITY_PALMS | CITY_SAND},                      // Dubai
};

// Used here for the diagnostics on stderr, so a wrong order would blame the wrong city without
// changing a painting.
static const char *const CITY_NAMES[CITY_COUNT] = {
    "Copenhagen", "Oslo", "Stockholm", "Amsterdam", "Paris", "London", "Venice", "Rio de Janeiro", "San Francisco",
    "Vancouver", "New York", "Sydney", "Bangkok", "Hong Kong", "Tokyo", "Berlin", "Cairo", "Rome", "Mexico City",
    "Reykjavik", "Marrakesh", "Barcelona", "Havana", "Seoul", "Lisbon", "Chicago", "Beijing", "Cape Town", "Prague",
    "Singapore", "Nuuk", "Buenos Aires", "Vienna", "Athens", "Nairobi", "Mumbai", "Quebec City", "Hanoi", "Dublin",
    "Auckland", "Istanbul", "Cusco", "Budapest", "Torshavn", "Dubrovnik", "New Orleans", "Kathmandu", "Helsinki",
    "Toronto", "Dubai",
};

// Limit in bytes for a written JPEG. A larger file makes the city fail but stays on disk, so it
// can still be looked at.
enum { CITY_JPEG_MAX = 200000 };

// Indexed directly by the style's time, so the rows must follow the numeric order of the TIME_
// constants. Inserting a time in the middle shifts the look of the later ones.
static const SkyLook SKIES[] = {
    {0x3d8fd6, 0x79b9e8, 0xc6e7f7, 0xffffff},  // day
    {0x6d9fd8, 0xb9c9e4, 0xf8d9bc, 0xfff6ee},  // morning
    {0x4f8fd0, 0xa9c4dc, 0xf7d69a, 0xfff0d8},  // golden
    {0x3c4f98, 0xd2788a, 0xf8be6e, 0xffe0c8},  // sunset
    {0x1d2f62, 0x6a5594, 0xe3917a, 0xd8d0ec},  // dusk
    {0x0a1230, 0x1a2752, 0x33477e, 0xb4bce8},  // night
    {0x8fa2b5, 0xb6c3cf, 0xdde3e8, 0xf0f2f5},  // overcast
};

// Works back to front: gradient, stars, aurora, sun or moon, clouds. The random numbers come from
// p.dice, which runs on through the later painters of the same city, so adding, removing or
// reordering a roll here also moves the birds, skyline and whatever else rolls afterwards.
static void paint_sky(Painter &p) {
    cairo_t *cr = p.cr;
    // The gradient spans y 0 to the ground line at 580, with the middle colour at 0.55, which is y
    // 319. sky_at computes the same colours for the haze, so these stops and that function must
    // change together.
    set_gradient(cr, cairo_pattern_create_linear(0, 0, 0, 580),
                 {{0.0, hex(p.sky->top)}, {0.55, hex(p.sky->mid)}, {1.0, hex(p.sky->low)}});
    cairo_paint(cr);

    int t = p.style->time;
    if (t == TIME_NIGHT || t == TIME_DUSK) {
        // Night has 90 stars down to y 330; dusk has 35 and stops at y 200, because the sky lower
        // down is already too light for them.
        int stars = t == TIME_NIGHT ? 90 : 35;
        for (int i = 0; i < stars; i++) {
            double x = p.dice.range(0, 960), y = p.dice.range(0, t == TIME_NIGHT ? 330 : 200);
            double r = p.dice.range(0.6, 1.8);
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            set(cr, hex(0xfff8e0), p.dice.range(0.5, 1.0));
            cairo_fill(cr);
        }
    }
    // Three translucent ribbons that overlap. The lower edge runs left to right and the upper edge
    // back again, closing one shape. For band 0 the lower edge stays within y 90 to 150 and the
    // upper within 36 to 84, so the edges cannot cross and pinch the ribbon.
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
        // A slightly smaller disc in sky colour, shifted right and up, covers most of the moon and
        // leaves a crescent at its lower left. It has to come after the full disc.
        cairo_arc(cr, sx + 12, sy - 7, 23, 0, 2 * M_PI);
        set(cr, hex(p.sky->top));
        cairo_fill(cr);
    } else if (t != TIME_OVERCAST && t != TIME_DUSK) {
        Rgb sun = t == TIME_SUNSET ? hex(0xffd37a) : hex(0xfff2b0);
        // The glow fades to zero alpha at radius 140, the same radius as the circle filled with
        // it, so no rim shows.
        set_gradient(cr, cairo_pattern_create_radial(sx, sy, 20, sx, sy, 140), {{0, sun, 0.5}, {1, sun, 0.0}});
        cairo_arc(cr, sx, sy, 140, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_arc(cr, sx, sy, 34, 0, 2 * M_PI);
        set(cr, sun);
        cairo_fill(cr);
    }

    // clouds: clusters of puffs with a shaded belly
    int clouds = t == TIME_OVERCAST ? 9 : t == TIME_NIGHT ? 3 : 5;
    Rgb cloud = t == TIME_SUNSET ? hex(0xffd9c8) : t == TIME_DUSK ? hex(0xc7a4c0)
              : t == TIME_NIGHT ? hex(0x3c4a7a) : t == TIME_OVERCAST ? hex(0xeef1f4) : hex(0xffffff);
    // The belly leans 45% towards the middle sky colour, so the shading follows the time of day
    // without a table of its own.
    Rgb belly = mix(cloud, hex(p.sky->mid), 0.45);
    for (int i = 0; i < clouds; i++) {
        double cx = p.dice.range(-40, 1000), cy = p.dice.range(40, 250), w = p.dice.range(90, 190);
        // The belly layer goes down first and 5 px lower; the cloud colour then covers it except
        // for a thin strip along the bottom.
        for (int layer = 0; layer < 2; layer++) {
            double dy = layer == 0 ? 5 : 0;
            for (int k = 0; k < 5; k++) {
                // Five puffs evenly spaced over the width, largest in the middle. For w = 100 the
                // centres lie at -40, -20, 0, 20 and 40 from cx, with radii 13, 18, 22, 18 and 13.
                double px = cx - w / 2 + w * (k + 0.5) / 5.0;
                double r = w * (k == 2 ? 0.22 : k == 1 || k == 3 ? 0.18 : 0.13);
                cairo_arc(cr, px, cy + dy - r * 0.35, r, 0, 2 * M_PI);
                cairo_close_path(cr);
            }
            rounded_rect(cr, cx - w / 2, cy + dy - w * 0.1, w, w * 0.16, w * 0.08);
            set(cr, layer == 0 ? belly : cloud, t == TIME_NIGHT ? 0.6 : 0.92);
            // Puffs and base are one path and one fill. Filled separately, their overlaps would
            // show as denser patches, since the colour is translucent.
            cairo_fill(cr);
        }
    }
}

// far background: hills, mountains or sea, then two layers of a generic town
static void paint_distance(Painter &p) {
    cairo_t *cr = p.cr;
    // Distance is shown by mixing towards this horizon colour: the larger the share, the farther
    // away a thing looks.
    Rgb haze = hex(p.sky->low);
    int f = p.style->flags;
    if (f & CITY_MOUNTAINS) {
        Rgb rock = mix(p.lit(hex(0x6f7f95)), haze, 0.45);
        cairo_move_to(cr, -10, 580);
        double x = -10;
        // Each turn adds a peak half way along and a valley at the right end, so the ridge is one
        // unbroken line. The last valley may lie well past the right edge; the closing line then
        // stays at x 970 or beyond, outside the picture.
        while (x < 970) {
            double w = p.dice.range(120, 230), h = p.dice.range(170, 280);
            cairo_line_to(cr, x + w / 2, 580 - h);
            cairo_line_to(cr, x + w, 580 - p.dice.range(60, 120));
            x += w;
        }
        cairo_line_to(cr, 970, 580);
        cairo_close_path(cr);
        set(cr, rock);
        // The path is kept because the snow caps need it again as their clip.
        cairo_fill_preserve(cr);
        // snow caps: the same peaks clipped to their upper part
        cairo_save(cr);
        cairo_clip(cr);
        // Snow lies above y 360, so just the peaks taller than 220 px get a cap. A peak of 280
        // reaches y 300 and carries 60 px of snow; one of 200 stops at y 380 and stays bare.
        fill_rect(cr, 0, 0, 960, 360, mix(hex(0xffffff), haze, 0.25), 0.9);
        // Lifts the clip. Without this, whatever is painted later would show inside the mountain
        // outline alone.
        cairo_restore(cr);
    }
    if (f & CITY_HILLS) {
        Rgb hill = mix(p.lit(f & CITY_SNOW ? hex(0xdfe8ee) : hex(0x7fb069)), haze, 0.4);
        cairo_move_to(cr, -10, 580);
        double base = p.dice.range(430, 470);
        // Two sine waves of different length, 65 px of swing at most, keep the ridge between y 365
        // and 535 and so above the ground line. The phase reads the dice state without rolling, so
        // it uses up no random number.
        for (int x = -10; x <= 970; x += 20)
            cairo_line_to(cr, x, base - 40 * sin(x * 0.006 + p.dice.s % 7) - 25 * sin(x * 0.017 + 1.3));
        cairo_line_to(cr, 970, 580);
        cairo_close_path(cr);
        set(cr, hill);
        cairo_fill(cr);
    }
    if (f & CITY_WATER) {
        // The water strip covers the foot of the hills and mountains from y 520 down, which is why
        // it is painted after them. The near skyline in turn stands in front of it.
        fill_rect(cr, 0, 520, 960, 60, mix(p.lit(hex(0x3f86c4)), haze, 0.35));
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
        // Layer 0 is the far row: 62% haze and up to 230 px tall, so that it still shows above the
        // near row, which has 40% haze and at most 150 px.
        Rgb base = p.night() ? hex(0x1c2444) : p.lit(hex(0x8a8fa6));
        Rgb c = mix(base, haze, layer == 0 ? 0.62 : 0.4);
        double x = p.dice.range(-30, 0);
        // A block is at least 28 px wide and the step after it at least -6, so x grows by 22 or
        // more and the loop ends. Negative steps make neighbours overlap; positive ones leave a
        // gap.
        while (x < 960) {
            double w = p.dice.range(28, 70), h = p.dice.range(layer ? 40 : 80, layer ? 150 : 230);
            double top = 580 - h;
            cairo_rectangle(cr, x, top, w, h);
            // The roll chooses the roof: 0, 1 and 2 add a shape to the block's path, and higher
            // values leave it flat. Block and roof share one fill, so no seam shows between them.
            int roof = (int)(p.dice.unit() * 5);
            if (roof == 0) {  // pitched
                cairo_move_to(cr, x, top);
                cairo_line_to(cr, x + w / 2, top - w * 0.35);
                cairo_line_to(cr, x + w, top);
                cairo_close_path(cr);
            } else if (roof == 1) {  // spire
                cairo_rectangle(cr, x + w / 2 - 2, top - 26, 4, 26);
            } else if (roof == 2) {  // dome
                // Angles from pi to 2 pi give the upper half of the circle, because y grows
                // downwards.
                cairo_arc(cr, x + w / 2, top, w * 0.3, M_PI, 2 * M_PI);
                cairo_close_path(cr);
            }
            set(cr, c);
            cairo_fill(cr);
            // Lit windows appear in the near row alone, in roughly 22% of the grid cells. The
            // limits keep the 4 px panes inside the block: a block 28 px wide gets columns at x +
            // 5 and x + 15.
            if ((p.night() || p.style->time == TIME_DUSK) && layer == 1) {
                for (double wy = top + 8; wy < 570; wy += 12)
                    for (double wx = x + 5; wx < x + w - 6; wx += 10)
                        if (p.dice.unit() < 0.22) {
                            fill_rect(cr, wx, wy, 4, 5, hex(0xffd77a), 0.8);
                        }
            }
            x += w + p.dice.range(-6, 14);
        }
    }
}

// Fills a gap of width w around cx, standing on the ground line. It is painted before the houses,
// which cover any leaves that bulge over their walls.
static void paint_bush(Painter &p, double cx, double w) {
    cairo_t *cr = p.cr;
    Rgb leaf = p.lit(p.style->flags & CITY_SNOW ? hex(0x5f8f6a) : hex(0x5cb85c));
    // The height follows the width up to 26 px: w = 40 gives 22, while w = 60 would give 33 and is
    // cut to 26.
    double h = w * 0.55 > 26 ? 26 : w * 0.55;
    cairo_move_to(cr, cx - w / 2, 580);
    // The two halves mirror each other. Both come down to the middle from control points at 1.3 h,
    // which leaves a notch between two leafy lobes.
    cairo_curve_to(cr, cx - w / 2 - 4, 580 - h, cx - w * 0.1, 580 - h * 1.3, cx, 580 - h);
    cairo_curve_to(cr, cx + w * 0.1, 580 - h * 1.3, cx + w / 2 + 4, 580 - h, cx + w / 2, 580);
    cairo_close_path(cr);
    set_gradient(cr, cairo_pattern_create_linear(0, 580 - h, 0, 580), {{0, scale(leaf, 1.15)}, {1, scale(leaf, 0.75)}});
    cairo_fill_preserve(cr);
    outline(cr, 2.0);
}

// x is the foot of the trunk and h its height. The crown sits 0.18 h to the right of the foot, and
// leaf sizes scale with h, so a palm of another height keeps its shape.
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
        // Six leaves fan out in steps of 36 degrees from almost straight left to almost straight
        // right. The sine part is flattened and 0.12 h is added to the tip, so the outer leaves
        // droop below the crown.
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

// The building depends on pad_x just for its side, while the pad itself is centred on pad_x.
// paint_city repeats the building's edges as the limits of the outer gaps, so moving or widening
// it means changing the numbers there too.
static void paint_hospital(Painter &p, int pad_x) {
    cairo_t *cr = p.cr;
    bool left = pad_x < 480;
    // On the left the building covers x -4 to 172, on the right 788 to 964. The 4 px outside the
    // picture hide the outer wall's outline.
    double x0 = left ? -4 : 788, w = 176, top = 450;
    Rgb wall = p.lit(hex(0xf4f1ea));
    cairo_rectangle(cr, x0, top, w, 580 - top);
    set_gradient(cr, cairo_pattern_create_linear(x0, 0, x0 + w, 0), {{0, scale(wall, 1.0)}, {1, scale(wall, 0.86)}});
    cairo_fill_preserve(cr);
    outline(cr, 2.5);
    // red band and roof edge
    cairo_rectangle(cr, x0 - 4, top - 8, w + 8, 10);
    set(cr, p.lit(hex(0xd83a3a)));
    cairo_fill_preserve(cr);
    outline(cr, 2.0);
    fill_rect(cr, x0, top + 54, w, 6, p.lit(hex(0xd83a3a)));
    // glazed windows, clearly not the dark openings of the houses
    for (int row = 0; row < 2; row++)
        for (int col = 0; col < 5; col++) {
            // Columns are 32 px apart, rows 66. The second row starts at y 530, below the red band
            // at y 504 to 510. Columns 1 to 3 of that row would cover x0 + 46 to x0 + 132, right
            // where the doors go.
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
    // The posts end at top - 4, inside the red roof edge that starts at top - 8, so the board does
    // not appear to float.
    cairo_rectangle(cr, sx + 10, sy + 50, 5, 12);
    cairo_rectangle(cr, sx + 37, sy + 50, 5, 12);
    set(cr, p.lit(hex(0x8a8f99)));
    cairo_fill(cr);
    rounded_rect(cr, sx, sy, 52, 50, 7);
    set(cr, hex(0xffffff));
    cairo_fill_preserve(cr);
    outline(cr, 2.5);
    set(cr, hex(0xe02828));
    // Two uprights and a crossbar in one path. They overlap, and cairo's default winding rule
    // still fills the shared corners solid.
    cairo_rectangle(cr, sx + 12, sy + 9, 8, 32);
    cairo_rectangle(cr, sx + 32, sy + 9, 8, 32);
    cairo_rectangle(cr, sx + 12, sy + 21, 28, 8);
    cairo_fill(cr);
    // the pad: an 8 px slab with hazard stripes and two lamps
    double pw = 124, pxl = pad_x - pw / 2;
    fill_rect(cr, pxl, 572, pw, 8, p.lit(hex(0x5d636e)));
    cairo_save(cr);
    cairo_rectangle(cr, pxl, 572, pw, 8);
    cairo_clip(cr);
    // Slanted stripes 8 px wide every 16 px. The first starts 8 px before the slab and the last
    // runs past its end, so that both ends look cut through a pattern; the clip trims them to the
    // slab.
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
    // The slab's path was used up by the clip, so it is built again; stroking it now puts the
    // outline over the stripes.
    cairo_rectangle(cr, pxl, 572, pw, 8);
    outline(cr, 2.0);
    for (int side = 0; side < 2; side++) {
        // Red lamp on the left end and green on the right, whichever side the hospital stands on.
        double lx = side ? pxl + pw - 4 : pxl + 4;
        cairo_arc(cr, lx, 569, 3.5, 0, 2 * M_PI);
        set(cr, hex(side ? 0x3ddc6a : 0xff4a3a));
        cairo_fill_preserve(cr);
        outline(cr, 1.2);
    }
}

static void paint_birds(Painter &p) {
    // Returns before any roll, so at night the birds use up no random numbers.
    if (p.night()) return;
    cairo_t *cr = p.cr;
    int flocks = 1 + (int)(p.dice.unit() * 2);
    for (int f = 0; f < flocks; f++) {
        double fx = p.dice.range(260, 900), fy = p.dice.range(60, 200);
        int n = 2 + (int)(p.dice.unit() * 3);
        for (int i = 0; i < n; i++) {
            // Birds of a flock stand 16 px apart with every second one 8 px lower, plus a little
            // jitter, so the row does not look ruled.
            double bx = fx + i * 16 + p.dice.range(-4, 4), by = fy + (i % 2) * 8 + p.dice.range(-3, 3);
            double span = p.dice.range(5, 8);
            cairo_move_to(cr, bx - span, by - 2);
            cairo_curve_to(cr, bx - span / 2, by - 5, bx - 1, by - 3, bx, by);
            cairo_curve_to(cr, bx + 1, by - 3, bx + span / 2, by - 5, bx + span, by - 2);
            set(cr, mix(OUTLINE, hex(p.sky->mid), 0.25), 0.85);
            // Width and cap stay set on the shared cairo context after this function. A later
            // stroke that does not set its own inherits them.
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
    // The upper half of a circle, sitting on the barrel as its cap.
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
    // The glow is painted between the pole and the head, so the head keeps its crisp edge in front
    // of the light.
    if (p.night() || p.style->time == TIME_DUSK) {
        Rgb glow = {1.0, 0.9, 0.55};
        set_gradient(cr, cairo_pattern_create_radial(cx, 512, 2, cx, 512, 30), {{0, glow, 0.55}, {1, glow, 0.0}});
        cairo_arc(cr, cx, 512, 30, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    rounded_rect(cr, cx - 6, 502, 12, 11, 3);
    set(cr, p.night() || p.style->time == TIME_DUSK ? hex(0xffe9a0) : p.lit(hex(0xf4f1e0)));
    cairo_fill_preserve(cr);
    outline(cr, 1.4);
    fill_rect(cr, cx - 7, 500, 14, 3, p.lit(hex(0x3d4a5c)));
}

// From top to bottom: paving at y 580 to 595, kerb to 599, road to 640. It is painted after the
// houses and the hospital, so it covers whatever of them reaches below the ground line.
static void paint_street(Painter &p) {
    cairo_t *cr = p.cr;
    int f = p.style->flags;
    bool snow = f & CITY_SNOW;
    cairo_rectangle(cr, 0, 580, 960, 15);
    // The first match wins: snow hides the other surfaces' colour, then waves, then sand. The
    // pattern is chosen separately below, where waves come before cobbles.
    uint32_t paving = snow ? 0xe8eef4 : f & CITY_WAVES ? 0xeeeae2 : f & CITY_SAND ? 0xe2cc9e : 0xcfc8bb;
    set(cr, p.lit(hex(paving)));
    cairo_fill(cr);
    cairo_set_line_width(cr, 1);
    if (f & CITY_WAVES) {
        cairo_move_to(cr, 0, 586);
        // One edge is traced to the right and the same curve 4 px lower back to the left, giving a
        // ribbon with a 48 px period. It spans y 582.5 to 593.5 and so stays on the paving.
        for (int x = 0; x <= 960; x += 4) cairo_line_to(cr, x, 586 + 3.5 * sin(x * M_PI / 24));
        for (int x = 960; x >= 0; x -= 4) cairo_line_to(cr, x, 590 + 3.5 * sin(x * M_PI / 24));
        cairo_close_path(cr);
        set(cr, p.lit(hex(0x2e2c30)));
        cairo_fill(cr);
    } else if (f & CITY_COBBLES) {
        // Stones 8 px wide at a 9 px pitch. The first row starts at -4.5 and the second at 0,
        // which shifts the joints by half a stone as in real paving.
        for (int row = 0; row < 2; row++)
            for (double x = (row & 1) * 4.5 - 4.5; x < 960; x += 9) rounded_rect(cr, x + 0.5, 581.5 + row * 6.8, 8, 5.8, 2.2);
        set(cr, p.lit(snow ? hex(0xf4f7fa) : hex(0xb8afa0)));
        cairo_fill_preserve(cr);
        set(cr, OUTLINE, 0.25);
        cairo_stroke(cr);
    } else {
        // The half pixel centres the 1 px joint on a pixel column; on whole numbers it would smear
        // over two.
        for (int x = 0; x < 960; x += 32) {
            cairo_move_to(cr, x + 0.5, 581);
            cairo_line_to(cr, x + 0.5, 594);
        }
        set(cr, OUTLINE, 0.18);
        cairo_stroke(cr);
    }
    fill_rect(cr, 0, 595, 960, 4, p.lit(hex(0x9b958a)));
    cairo_move_to(cr, 0, 580);
    cairo_line_to(cr, 960, 580);
    outline(cr, 2.0);
    cairo_rectangle(cr, 0, 599, 960, 41);
    set_gradient(cr, cairo_pattern_create_linear(0, 599, 0, 640),
                 {{0, p.lit(hex(0x575b66))}, {1, p.lit(hex(0x44474f))}});
    cairo_fill(cr);
    cairo_move_to(cr, 0, 599);
    cairo_line_to(cr, 960, 599);
    outline(cr, 1.5);
    // Dashes of 40 px with 30 px gaps. The last one starts at 920 and ends exactly at the right
    // edge.
    for (int x = 10; x < 960; x += 70) cairo_rectangle(cr, x, 618, 40, 4);
    set(cr, p.lit(hex(0xf2f0e6)));
    cairo_fill(cr);
}

// the sky gradient's colour at row y, for the haze
static Rgb sky_at(const SkyLook *sky, double y) {
    // Clamped, so rows below the ground line take the horizon colour. Example: y = 100 gives t =
    // 0.172, which is 0.31 of the way from the top colour to the middle one.
    double t = y / 580.0;
    if (t < 0) t = 0;
    if (t > 1) t = 1;
    if (t < 0.55) return mix(hex(sky->top), hex(sky->mid), t / 0.55);
    return mix(hex(sky->mid), hex(sky->low), (t - 0.55) / 0.45);
}

// One top-level group of the SVG on a transparent world-size layer, or null
// when the SVG has no such group. Only that group is drawn.
static cairo_surface_t *render_svg_layer(RsvgHandle *svg, const char *id, const std::string &path, bool *ok) {
    // A missing group is no error and leaves *ok alone. A failed drawing clears *ok but still
    // returns the layer. The caller owns the surface and must destroy it.
    if (!rsvg_handle_has_sub(svg, id)) return nullptr;
    cairo_surface_t *layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, CITY_W, CITY_H);
    cairo_t *cr = cairo_create(layer);
    RsvgRectangle viewport = {0, 0, (double)CITY_W, (double)CITY_H};
    if (!draw_svg(svg, cr, id, viewport, path)) *ok = false;
    cairo_destroy(cr);
    // Pending drawing must reach the pixel buffer first, since the checks and the haze read it
    // directly.
    cairo_surface_flush(layer);
    return layer;
}

// Aerial perspective: the layer is lit like the houses and then faded by
// `haze` towards the sky colour of its row.
static void haze_layer(cairo_surface_t *layer, const Painter &p, double haze) {
    // Edits the pixels in place. Alpha is left as it was, so the checks that look at alpha alone
    // give the same answer before and after.
    uint8_t *data = cairo_image_surface_get_data(layer);
    int stride = cairo_image_surface_get_stride(layer);
    for (int y = 0; y < CITY_H; y++) {
        Rgb sky = sky_at(p.sky, y);
        // The pixels are premultiplied, so the layer's own colour needs just the light and 1 -
        // haze, while the sky part must also be scaled by alpha. An opaque channel of 200 under
        // white light, with haze 0.42 and sky 0.5, becomes 116 + 53.55, rounded to 170.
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
            // In premultiplied pixels no channel may exceed alpha. Rounding can push one a step
            // over, so it is capped.
            row[x] = a << 24 | (r > a ? a : r) << 16 | (g > a ? a : g) << 8 | (b > a ? a : b);
        }
    }
    // Tells cairo that the pixels changed behind its back; without it, painting the layer could
    // use stale contents.
    cairo_surface_mark_dirty(layer);
}

// Nothing of the landmarks may stand in the band just above a roof, where it
// would look like an obstacle or a place to stand.
static bool roof_bands_clear(cairo_surface_t *landmarks, const LevelDef &lv, int city) {
    // The band is 48 rows high, and a pixel counts as solid above alpha 40 of 255, so soft edges
    // and faint shading pass.
    enum { ROOF_BAND = 48, SOLID = 40 };
    const uint8_t *data = cairo_image_surface_get_data(landmarks);
    int stride = cairo_image_surface_get_stride(landmarks);
    bool clear = true;
    for (int i = 0; i < lv.house_count; i++) {
        const HouseDef &h = lv.houses[i];
        // The band reaches 6 px beyond the house on both sides. A roof at y 300 means rows 252 to
        // 299 are searched.
        int roof = (int)roof_y(h), x0 = h.x - 6, x1 = h.x + house_width(h) + 6;
        // The box starts inside out, so the first solid pixel sets all four sides; bad_x1 still at
        // -1 means that nothing was found.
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
            // The loop goes on to the next house, so one run reports every house that is in
            // trouble.
            clear = false;
        }
    }
    return clear;
}

// Nothing painted may pass for fire: bright, saturated red-orange-yellow is
// the flames' own. Counts such pixels of a hazed layer within the flight
// zone (above the street) and reports where they are.
static bool fire_free(cairo_surface_t *layer, int city, const char *id) {
    // A small amount is tolerated, such as a flag or a lantern; a larger total fails the layer.
    enum { FIRE_PIXELS_MAX = 600 };
    const uint8_t *data = cairo_image_surface_get_data(layer);
    int stride = cairo_image_surface_get_stride(layer);
    int count = 0, x0 = CITY_W, x1 = -1, y0 = CITY_H, y1 = -1;
    for (int y = 0; y < 580; y++) {
        const uint32_t *row = (const uint32_t *)(data + (size_t)y * stride);
        for (int x = 0; x < CITY_W; x++) {
            uint32_t v = row[x], a = v >> 24;
            if (a < 160) continue;
            // Dividing by alpha undoes the premultiplication and gives the true colour. Alpha is
            // at least 160 here, so there is no division by zero.
            double r = ((v >> 16) & 255) / (double)a, g = ((v >> 8) & 255) / (double)a, b = (v & 255) / (double)a;
            double hi = fmax(r, fmax(g, b)), lo = fmin(r, fmin(g, b));
            // Keeps a pixel when red is its strongest channel at 0.9 or more, the saturation is at
            // least 0.72 and blue does not exceed green, which leaves out pinks and magentas.
            if (hi < 0.9 || hi != r || (hi - lo) / hi < 0.72 || b > g) continue;
            // Hue in degrees for a colour led by red: 0 is red, 60 yellow. (1.0, 0.5, 0.1) gives
            // 27 and counts; (1.0, 0.95, 0.2) gives 56 and does not. The saturation test above
            // guarantees that hi - lo is not zero.
            double hue = (g - b) / (hi - lo) * 60;
            if (hue > 55) continue;
            count++;
            if (x < x0) x0 = x;
            if (x > x1) x1 = x;
            if (y < y0) y0 = y;
            if (y > y1) y1 = y;
        }
    }
    // With this environment variable set, the count is printed for layers that pass as well, which
    // shows how near the limit they are.
    if (getenv("PJOK_BAKE_FIRE_REPORT")) fprintf(stderr, "fire-coloured %02d %s %d\n", city, id, count);
    if (count <= FIRE_PIXELS_MAX) return true;
    // The message skips the first character of id, so callers must pass it with its leading #.
    fprintf(stderr,
            "bake: city %02d (%s): %d bright fire-coloured pixels in \"%s\" around x %d..%d, y %d..%d; "
            "at most %d: flames must stay the brightest red-orange on screen\n",
            city, CITY_NAMES[city], count, id + 1, x0, x1, y0, y1, FIRE_PIXELS_MAX);
    return false;
}

// the city's own layers from its SVG; false on an unreadable SVG or a
// landmark in a roof band
// The paintings carry no lettering and no pictures from elsewhere: an SVG
// with text or an embedded image is refused.
static bool svg_drawn_only(const std::string &path, int city) {
    std::string text;
    if (FILE *f = fopen(path.c_str(), "rb")) {
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        fclose(f);
    }
    // A plain search of the file's bytes, not a parse, so a tag inside an XML comment is refused
    // as well. The first tag found is the one reported.
    for (const char *tag : {"<text", "<tspan", "<textPath", "<image"})
        if (text.find(tag) != std::string::npos) {
            fprintf(stderr, "bake: city %02d (%s): %s has a %s> element; draw everything as shapes\n", city,
                    CITY_NAMES[city], path.c_str(), tag);
            return false;
        }
    return true;
}

// nothing of the landmarks where a street lamp would stand at x
static bool lamp_spot_clear(cairo_surface_t *landmarks, double x) {
    // Without a landmarks layer there is nothing to stand in the way.
    if (!landmarks) return true;
    const uint8_t *data = cairo_image_surface_get_data(landmarks);
    int stride = cairo_image_surface_get_stride(landmarks);
    // The area matches what paint_lamp draws apart from its glow: cap at y 500, foot at 580, at
    // most 7 px to either side, plus a small margin. Moving or enlarging the lamp means changing
    // it here too.
    for (int y = 496; y < 580; y++)
        for (int px = (int)x - 8; px <= (int)x + 8; px++)
            if (px >= 0 && px < CITY_W && (((const uint32_t *)(data + (size_t)y * stride))[px] >> 24) > 40) return false;
    return true;
}

// Paints the SVG's groups; hands back the landmarks layer (or null) for the
// street furniture to keep clear of.
static bool paint_svg_layers(Painter &p, const std::string &path, int city, bool *drawn,
                             cairo_surface_t **landmarks_out) {
    *drawn = false;
    RsvgHandle *svg = open_svg(path);
    // *landmarks_out is not written on this path, so the caller must set it to null beforehand.
    // With *drawn still false the city gets the generic skyline, but its bake counts as failed.
    if (!svg) return false;
    bool ok = svg_drawn_only(path, city);
    cairo_surface_t *far = render_svg_layer(svg, "#far", path, &ok);
    cairo_surface_t *landmarks = render_svg_layer(svg, "#landmarks", path, &ok);
    g_object_unref(svg);
    // A failed check just clears ok and painting goes on, so the picture is still written and
    // shows what to correct.
    if (landmarks && !roof_bands_clear(landmarks, LEVEL_TABLE[city], city)) ok = false;
    cairo_surface_t *layers[2] = {far, landmarks};
    // The far group fades 42% into the sky, the landmarks 12%. The order matters: the landmarks
    // are painted over the far group.
    const double hazes[2] = {0.42, 0.12};
    for (int i = 0; i < 2; i++) {
        if (!layers[i]) continue;
        haze_layer(layers[i], p, hazes[i]);
        // Must come after the haze, because it judges the colours as they will appear in the
        // painting.
        if (!fire_free(layers[i], city, i ? "#landmarks" : "#far")) ok = false;
        cairo_set_source_surface(p.cr, layers[i], 0, 0);
        cairo_paint(p.cr);
        *drawn = true;
    }
    // The far layer is finished with here. The landmarks layer goes to the caller, which must
    // destroy it.
    if (far) cairo_surface_destroy(far);
    *landmarks_out = landmarks;
    return ok;
}

// Paints back to front, so the order of the calls decides what hides what. The result is false
// when the SVG failed to load or broke a rule, though the painting is completed all the same.
static bool paint_city(cairo_t *cr, int city, const std::string &svg_dir) {
    const LevelDef &lv = LEVEL_TABLE[city];
    Painter p;
    p.cr = cr;
    p.style = &CITY_STYLES[city];
    p.sky = &SKIES[p.style->time];
    p.light = hex(p.sky->light);
    // The seed depends on the city number alone, so a city comes out the same whether it is baked
    // by itself or with the others.
    p.dice.s = 0x9e3779b9u ^ (uint32_t)(city * 7919 + 17);

    paint_sky(p);
    paint_birds(p);  // behind everything, so that no landmark wears a bird
    bool ok = true, drawn = false;
    std::string svg = find_numbered_svg(svg_dir, city);
    cairo_surface_t *landmarks = nullptr;
    if (!svg.empty()) ok = paint_svg_layers(p, svg, city, &drawn, &landmarks);
    // True for a city without an SVG, for one that could not be opened, and for one with neither
    // of the two groups.
    if (!drawn) {
        paint_distance(p);
        if (p.style->flags & CITY_PALMS) {
            // One palm stands at the picture's edge opposite the hospital and one right beside the
            // hospital, so neither grows through it.
            bool left = lv.pad_x < 480;
            paint_palm(p, left ? 930 : 16, 110);
            paint_palm(p, left ? 184 : 770, 96);
        }
    }
    // greenery in the gaps between houses
    double gap_left[MAX_HOUSES + 1], gap_right[MAX_HOUSES + 1];
    // The first gap starts at the hospital's right wall, or just outside the picture when the
    // hospital is on the right.
    double prev_right = lv.pad_x < 480 ? 172 : -10;
    // Gap i lies to the left of house i, and one more follows the last house, hence the arrays of
    // MAX_HOUSES + 1. This relies on the houses being listed from left to right.
    for (int i = 0; i <= lv.house_count; i++) {
        gap_left[i] = prev_right;
        gap_right[i] = i < lv.house_count ? lv.houses[i].x - 4 : (lv.pad_x < 480 ? 970 : 784);
        double gap = gap_right[i] - gap_left[i];
        // A bush leaves 4 px free on both sides and is at most 60 wide: a gap of 40 gets a bush of
        // 32, a gap of 100 one of 60.
        if (!drawn && gap > 22) paint_bush(p, (gap_left[i] + gap_right[i]) / 2, gap - 8 > 60 ? 60 : gap - 8);
        if (i < lv.house_count) prev_right = lv.houses[i].x + house_width(lv.houses[i]) + 4;
    }
    for (int i = 0; i < lv.house_count; i++) paint_house(p, lv.houses[i], i, city);
    paint_hospital(p, lv.pad_x);
    paint_street(p);
    // lamps in the inner gaps wide enough where no landmark stands, a
    // hydrant in front of one house
    for (int i = 1; i < lv.house_count; i++) {
        double cx = (gap_left[i] + gap_right[i]) / 2;
        // The parity test takes every other gap and swaps which ones from one city to the next.
        // The gap is measured with 4 px taken off at both houses, so 18 here means walls 26 px
        // apart.
        if (gap_right[i] - gap_left[i] >= 18 && (i + city) % 2 == 0 && lamp_spot_clear(landmarks, cx))
            paint_lamp(p, cx);
    }
    if (landmarks) cairo_surface_destroy(landmarks);
    // Needs at least one house in the level, as the remainder by zero is undefined. The choice
    // moves along with the city number.
    const HouseDef &h = lv.houses[city % lv.house_count];
    paint_hydrant(p, h.x + COLUMN_PITCH * (h.columns / 2) + 14);
    return ok;
}

static bool bake_city(int city, const std::string &svg_dir, const std::string &out_dir, bool preview) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, CITY_W, CITY_H);
    cairo_t *cr = cairo_create(s);
    bool ok = paint_city(cr, city, svg_dir);
    cairo_destroy(cr);
    RgbaImage img = image_from_surface(s);
    cairo_surface_destroy(s);
    // Cairo leaves the fourth byte of an RGB24 pixel undefined, so the image is made opaque by
    // hand.
    for (size_t i = 3; i < img.px.size(); i += 4) img.px[i] = 255;
    std::string path = out_dir + "/" + city_file_name(city);
    if (!write_jpeg(path, img, 90)) {
        fprintf(stderr, "bake: cannot write %s\n", path.c_str());
        return false;
    }
    // The file is opened again to measure what really landed on disk.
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
        // Swaps a four-character extension, so the city's file name must end in one, such as .jpg.
        std::string png = path.substr(0, path.size() - 4) + ".png";
        if (!write_png_rgb(png, img)) {
            fprintf(stderr, "bake: cannot write %s\n", png.c_str());
            return false;
        }
        // The paths go to stdout and the complaints to stderr, so a script can pick up the preview
        // files.
        printf("%s\n%s\n", path.c_str(), png.c_str());
    }
    return ok;
}

// A negative only bakes all cities; otherwise that one city is baked, with its PNG preview. A
// failed city does not stop the rest, and the result is 1 if at least one failed, else 0.
int bake_cities(const std::string &svg_dir, const std::string &out_dir, int only) {
    int rc = 0;
    for (int city = 0; city < CITY_COUNT; city++)
        if ((only < 0 || only == city) && !bake_city(city, svg_dir, out_dir, only >= 0)) rc = 1;
    return rc;
}
