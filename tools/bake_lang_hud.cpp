// The check that every label of the head-up display fits its place in the
// top bar at its widest, in the geometry of render/hud_layout.h: at its
// natural width or shrunk to no less than HUD_LEAST_SCALE of it (so it is
// never set in a smaller type than the numbers beside it), clear of the
// element that follows it, the level label at level 50 of 50 clear of the
// fifth life icon; and with every letter between the top of the screen and
// the gauges, drops, lives and the score under the labels.
#include "render/hud_layout.h"
#include "text/glyphs.h"
#include "tools/bake_lang.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace {

// logical px; the icons' ink, not their squares
const double HUD_GAP = 2.0;           // free px between a label's outline and its neighbour
const double HUD_OUTLINE = 1.25;      // the outline round the letters
const double HUD_FIRST_LIFE = HUD_LIFE_X - 18.5;        // left edge of the first helicopter's ink
const double HUD_FIFTH_LIFE = HUD_LIFE_X + 4 * 34 + 19.0;  // right edge of the fifth one's
const double HUD_BASELINE = HUD_LABEL_Y + 20.0;
const double HUD_BELOW = HUD_GAUGE_Y - 1.0;  // the lowest ink of a label: over the gauges and the score
const double HUD_LEAST_SCALE = 0.95;

struct HudLabel {
    int id;
    double x, max_width, next;  // next: where the following element starts
};
const HudLabel HUD_LABELS[] = {
    {20, HUD_POINTS_X, HUD_POINTS_W, HUD_FIRST_LIFE},  // points, then the lives
    {22, HUD_FUEL_X, HUD_FUEL_W, HUD_WATER_X},         // fuel, then the water label
    {23, HUD_WATER_X, HUD_WATER_W, HUD_HEAT_X},        // water, then the heat label
    {24, HUD_HEAT_X, HUD_HEAT_W, 1000},                // heat, then the edge of the screen
};

int small_glyph_width(int32_t c) {
    const int32_t *end = GLYPH_CODE_POINTS + GLYPH_COUNT, *at = std::lower_bound(GLYPH_CODE_POINTS, end, c);
    return SMALL_GLYPH_W[at != end && *at == c ? at - GLYPH_CODE_POINTS : (std::ptrdiff_t)FALLBACK_GLYPH];
}

// the width the string drawing gives an argument of digits: the advances of
// the language's digit pieces, or the glyph text less 4
double number_width(const BakedLanguage &l, int value) {
    char text[16];
    int n = snprintf(text, sizeof text, "%d", value);
    double w = 0;
    if (l.digit_pieces[0][0]) {
        for (int i = 0; i < n; i++) {
            const BakedPiece &p = l.pieces[l.digit_pieces[0][text[i] - '0'] - 1];
            w += (p.w - p.margin_left - p.margin_right) * 0.5;
        }
        return w;
    }
    w = 5;
    for (int i = 0; i < n; i++) w += small_glyph_width(text[i]) - 5;
    return w - 4;
}

// a run's width, how far its ink with the outline reaches past it on the
// left and on the right (the outline alone beside an argument), and above
// and below the baseline (logical px at scale 1)
struct RunInk {
    double width, left, right, top, bottom;
};

RunInk run_ink(const BakedLanguage &l, int right_to_left, int id, double arg_width) {
    RunInk r = {0, HUD_OUTLINE, HUD_OUTLINE, 0, 0};
    size_t start = l.variants[2 * id], end = start;
    for (; l.sequences[end] != 0; end++) {
        int e = l.sequences[end];
        if (e < 0) {
            r.width += arg_width;
            continue;
        }
        const BakedPiece &p = l.pieces[e - 1];
        r.width += (p.w - p.margin_left - p.margin_right) * 0.5;
        r.top = std::max(r.top, p.ink_top * 0.5);
        r.bottom = std::max(r.bottom, p.ink_bottom * 0.5);
    }
    if (end == start) return r;
    // the first item of a right-to-left run is its rightmost
    int leftmost = l.sequences[right_to_left ? end - 1 : start];
    int rightmost = l.sequences[right_to_left ? start : end - 1];
    if (leftmost > 0) r.left = std::max(r.left, l.pieces[leftmost - 1].reach_left * 0.5);
    if (rightmost > 0) r.right = std::max(r.right, l.pieces[rightmost - 1].reach_right * 0.5);
    return r;
}

void add(std::string *error, const char *format, int id, double a, double b) {
    char text[200];
    snprintf(text, sizeof text, format, id, a, b);
    if (!error->empty()) *error += "; ";
    *error += text;
}

void check_height(const RunInk &run, int id, double lowest, std::string *error) {
    // a hair of outline past the top of the screen is no loss
    if (run.top > HUD_BASELINE + 0.25)
        add(error, "head-up label %d reaches %.1f px above the screen (baseline %.0f)", id, run.top - HUD_BASELINE,
            HUD_BASELINE);
    if (HUD_BASELINE + run.bottom > lowest)
        add(error, "head-up label %d reaches down to %.1f px, the element below starts at %.1f", id,
            HUD_BASELINE + run.bottom, lowest + 1);
}

}  // namespace

bool hud_label_room(int id, double *top, double *bottom) {
    *top = HUD_BASELINE;
    *bottom = id == 21 ? 1000.0 : HUD_BELOW - HUD_BASELINE;
    for (const HudLabel &h : HUD_LABELS)
        if (h.id == id) return true;
    return id == 21;
}

double hud_label_scale(const BakedLanguage &l, int right_to_left, int id) {
    for (const HudLabel &h : HUD_LABELS)
        if (h.id == id) {
            double w = run_ink(l, right_to_left, h.id, 0).width;
            return w > h.max_width ? h.max_width / w : 1.0;
        }
    return 1.0;
}

bool check_hud_labels(const BakedLanguage &l, int right_to_left, std::string *error) {
    error->clear();
    // a gauge label wider than its slot is shrunk into it by the string drawing
    for (const HudLabel &h : HUD_LABELS) {
        RunInk run = run_ink(l, right_to_left, h.id, 0);
        double s = hud_label_scale(l, right_to_left, h.id);
        if (s < HUD_LEAST_SCALE)
            add(error, "head-up label %d is shrunk to %.2f of its width, to %.0f px", h.id, s, h.max_width);
        double w = run.width * s, reach = std::max(HUD_OUTLINE, run.right * s);
        double room = h.next - HUD_GAP - reach - h.x;
        if (w > room) add(error, "head-up label %d is %.1f px wide, room for %.1f", h.id, w, room);
        check_height(run, h.id, HUD_BELOW, error);
    }
    double widest = 0;
    for (int level = 1; level <= 50; level++) widest = std::max(widest, number_width(l, level));
    RunInk run = run_ink(l, right_to_left, 21, widest);
    double half_room =
        std::min(HUD_LEVEL_CENTRE - HUD_FIFTH_LIFE - run.left, HUD_FUEL_X - HUD_LEVEL_CENTRE - run.right);
    double room = 2 * (half_room - HUD_GAP);
    if (run.width > room) add(error, "head-up label %d is %.1f px wide at level 50 of 50, room for %.1f", 21, run.width, room);
    check_height(run, 21, 1000.0, error);
    return error->empty();
}
