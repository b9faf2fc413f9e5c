// The Urdu pieces' one scale per size: every piece fits the room around the
// one baseline, only the few tallest get their own smaller scale, and the
// scale is never below the one at which all of them would fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/bake_lang_fit.h"

namespace {

struct FitCase {
    const char *name;
    double room_top, room_bottom;
    int plain;                // pieces of the plain ink
    double top, bottom;       // their ink
    int tall;                 // pieces of the tall ink
    double tall_top, tall_bottom;
    double scale_at_least, scale_at_most;
    int own;                  // pieces on their own fit
};

// rooms of the normal rows; inks in the proportions of the real strings
const FitCase FIT_CASES[] = {
    {"fits as it is", 40, 20, 20, 30, 10, 0, 0, 0, 1.0, 1.0, 0},
    {"all too tall alike", 40, 20, 20, 60, 30, 0, 0, 0, 0.666, 0.667, 0},
    {"one stack far taller", 40, 20, 19, 30, 10, 1, 80, 10, 0.85, 0.90, 1},
    {"tall stacks in half of them", 40, 20, 10, 30, 10, 10, 80, 10, 0.666, 0.667, 0},
    {"no Nastaliq ink", 40, 20, 5, 0, 0, 0, 0, 0, 1.0, 1.0, 0},
};

}  // namespace

TEST(NastaliqFit, OneScaleOnOneBaselineAndFewOwnFits) {
    for (const FitCase &c : FIT_CASES) {
        std::vector<NastaliqInk> ink;
        for (int i = 0; i < c.plain; i++) ink.push_back(NastaliqInk{c.top, c.bottom, 0});
        for (int i = 0; i < c.tall; i++) ink.push_back(NastaliqInk{c.tall_top, c.tall_bottom, 0});
        NastaliqFit fit = fit_nastaliq(ink, c.room_top, c.room_bottom);
        double top = 0, bottom = 0;
        for (const NastaliqInk &i : ink) {
            top = std::max(top, i.top);
            bottom = std::max(bottom, i.bottom);
        }
        double all = top + bottom > 0 ? std::min(1.0, (c.room_top + c.room_bottom) / (top + bottom)) : 1.0;
        EXPECT_GE(fit.scale, all - 1e-9) << c.name;
        EXPECT_GE(fit.scale, c.scale_at_least) << c.name;
        EXPECT_LE(fit.scale, c.scale_at_most) << c.name;
        EXPECT_EQ(fit.own, c.own) << c.name;
        int own = 0;
        double smallest = 1.0;
        for (const NastaliqInk &i : ink) {
            double k = fit.scale * i.scale;
            EXPECT_LE(i.top * k - fit.rise, c.room_top + 1e-6) << c.name << ": a stack above the room";
            EXPECT_LE(i.bottom * k + fit.rise, c.room_bottom + 1e-6) << c.name << ": a tail below the room";
            EXPECT_LE(i.scale, 1.0) << c.name;
            own += i.scale < 1.0;
            smallest = std::min(smallest, k);
        }
        EXPECT_EQ(own, fit.own) << c.name;
        EXPECT_LE(own * NASTALIQ_FEW, (int)ink.size()) << c.name;
        EXPECT_GE(smallest, NASTALIQ_FLOOR * all - 1e-9) << c.name;
        EXPECT_NEAR(fit.smallest, smallest, 1e-9) << c.name;
        // the baseline is moved only as far as the ink needs
        if (c.name[0] == 'f' || c.name[0] == 'n') {
            EXPECT_EQ(fit.rise, 0.0) << c.name;
        }
    }
}
