// bake_lang_fit.h -- the one scale of the Urdu pieces of one size; apart
// from the rest of the language bake so that the tests can run it.
#pragma once

#include <vector>

// The one scale of Nastaliq in pieces of one size: the largest at which,
// on one baseline moved by rise (atlas px, down), all but the few pieces
// with the tallest stacks or deepest tails fit the room around the
// baseline; those few get their own smaller scale on the same baseline,
// never much below the scale at which all of them would fit.
// At most one piece in NASTALIQ_FEW on its own fit, none below
// NASTALIQ_FLOOR of the scale at which all of them fit.
static const int NASTALIQ_FEW = 10;
static const double NASTALIQ_FLOOR = 0.96;
struct NastaliqInk {
    double top, bottom;  // the Nastaliq letters' ink at scale 1, px above / below the baseline
    double scale;        // out: 1, or the piece's own fit as a part of the one scale
};
struct NastaliqFit {
    double scale, rise;
    int own;          // pieces on their own fit
    double smallest;  // the smallest scale of any piece
};
NastaliqFit fit_nastaliq(std::vector<NastaliqInk> &ink, double room_top, double room_bottom);
