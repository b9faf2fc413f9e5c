// The check that every label of the head-up display fits its place in the
// top bar at its widest, in the geometry of render/hud.cpp: at its natural
// width (so it is never shrunk to a smaller type than the numbers beside
// it) and clear of the element that follows it, the level label at level
// 50 of 50 clear of the fifth life icon.
#include "text/glyphs.h"
#include "tools/bake_lang.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace {

// logical px; the icons' ink, not their squares
const double HUD_GAP = 2.0;           // free px between a label's outline and its neighbour
const double HUD_OUTLINE = 1.25;      // the outline round the letters
const double HUD_FIRST_LIFE = 151.5;  // left edge of the first helicopter's ink (centre 170, size 40)
const double HUD_FIFTH_LIFE = 325.0;  // right edge of the fifth one's (centre 306)
const double HUD_LEVEL_CENTRE = 400.0;

struct HudLabel {
    int id;
    double x, max_width, next;  // next: where the following element starts
};
const HudLabel HUD_LABELS[] = {
    {20, 20, 140, HUD_FIRST_LIFE},  // points, then the lives
    {22, 586, 128, 726},            // fuel, then the water label
    {23, 726, 96, 834},             // water, then the heat label
    {24, 834, 140, 1000},           // heat, then the edge of the screen
};

int small_glyph_width(int32_t c) {
    const int32_t *end = GLYPH_CODE_POINTS + GLYPH_COUNT, *at = std::lower_bound(GLYPH_CODE_POINTS, end, c);
    return SMALL_GLYPH_W[at != end && *at == c ? at - GLYPH_CODE_POINTS : (std::ptrdiff_t)FALLBACK_GLYPH];
}

// the width the string drawing gives an argument of digits: the glyph text less 4
double number_width(int value) {
    char text[16];
    int n = snprintf(text, sizeof text, "%d", value);
    double w = 5;
    for (int i = 0; i < n; i++) w += small_glyph_width(text[i]) - 5;
    return w - 4;
}

// a run's width, and how far its ink with the outline reaches past it on
// the left and on the right (the outline alone beside an argument)
struct RunInk {
    double width, left, right;
};

RunInk run_ink(const BakedLanguage &l, int right_to_left, int id, double arg_width) {
    RunInk r = {0, HUD_OUTLINE, HUD_OUTLINE};
    size_t start = l.variants[2 * id], end = start;
    for (; l.sequences[end] != 0; end++) {
        int e = l.sequences[end];
        r.width += e > 0 ? (l.pieces[e - 1].w - l.pieces[e - 1].margin_left - l.pieces[e - 1].margin_right) * 0.5
                         : arg_width;
    }
    if (end == start) return r;
    // the first item of a right-to-left run is its rightmost
    int leftmost = l.sequences[right_to_left ? end - 1 : start];
    int rightmost = l.sequences[right_to_left ? start : end - 1];
    if (leftmost > 0) r.left = std::max(r.left, l.pieces[leftmost - 1].reach_left * 0.5);
    if (rightmost > 0) r.right = std::max(r.right, l.pieces[rightmost - 1].reach_right * 0.5);
    return r;
}

}  // namespace

bool check_hud_labels(const BakedLanguage &l, int right_to_left, std::string *error) {
    char text[200];
    error->clear();
    // a gauge label wider than its slot is shrunk into it by the string drawing
    for (const HudLabel &h : HUD_LABELS) {
        RunInk run = run_ink(l, right_to_left, h.id, 0);
        double s = run.width > h.max_width ? h.max_width / run.width : 1.0;
        double w = run.width * s, reach = std::max(HUD_OUTLINE, run.right * s);
        double room = h.next - HUD_GAP - reach - h.x;
        if (w > room) {
            snprintf(text, sizeof text, "%shead-up label %d is %.1f px wide, room for %.1f", error->empty() ? "" : "; ",
                     h.id, w, room);
            *error += text;
        }
    }
    double widest = 0;
    for (int level = 1; level <= 50; level++) widest = std::max(widest, number_width(level));
    RunInk run = run_ink(l, right_to_left, 21, widest);
    double half_room =
        std::min(HUD_LEVEL_CENTRE - HUD_FIFTH_LIFE - run.left, HUD_LABELS[1].x - HUD_LEVEL_CENTRE - run.right);
    double room = 2 * (half_room - HUD_GAP);
    if (run.width > room) {
        snprintf(text, sizeof text, "%shead-up label 21 is %.1f px wide at level 50 of 50, room for %.1f",
                 error->empty() ? "" : "; ", run.width, room);
        *error += text;
    }
    return error->empty();
}
