// hud_layout.h -- where the top bar puts its labels, numbers and gauges, in
// logical px; read by the head-up display, by the language bake's check that
// every language's labels fit their places, and by the tests.
//
// The labels stand on one line at the top, the gauges, drops, lives and
// people below them, so that letters hanging below the baseline (Arabic,
// Urdu) stay clear of them; each label has the width its longest language
// needs, so none is shrunk.
#pragma once

enum {
    HUD_LABEL_Y = 0,  // the top of every label's line; its baseline is 20 lower
    HUD_POINTS_X = 20,
    HUD_POINTS_W = 140,
    HUD_LIFE_X = 160,  // centre of the first of at most five lives, 34 apart
    HUD_LIFE_Y = 28,
    HUD_LIFE_SIZE = 40,
    HUD_LEVEL_CENTRE = 400,
    HUD_FUEL_X = 544,
    HUD_FUEL_W = 156,
    HUD_WATER_X = 706,
    HUD_WATER_W = 96,
    HUD_HEAT_X = 816,
    HUD_HEAT_W = 164,
    HUD_GAUGE_Y = 28,  // the gauges' frames, 12 high
    HUD_GAUGE_H = 12,
    HUD_FUEL_GAUGE_W = 110,
    HUD_HEAT_GAUGE_W = 140,
    HUD_DROP_X = 714,  // centre of the first of the three drops, 24 apart
    HUD_DROP_Y = 40,
    HUD_DROP_SIZE = 24,
};
