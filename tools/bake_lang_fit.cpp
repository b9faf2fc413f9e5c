// The one scale of Nastaliq at one size (bake_lang_fit.h).
#include "tools/bake_lang_fit.h"

#include <algorithm>
#include <cmath>

// Finds the largest common scale for one size of Nastaliq by trying scales from 1 downward in
// steps of 0.002 and, for each, baseline shifts a quarter pixel apart. The scale at which every
// piece fits is worked out first; it bounds the search and stays the answer if no larger one
// passes. Each ink's scale comes back as a fraction of the common one, so the two have to be
// multiplied.
NastaliqFit fit_nastaliq(std::vector<NastaliqInk> &ink, double room_top, double room_bottom) {
    double top = 0, bottom = 0;
    int inked = 0;
    for (const NastaliqInk &i : ink) {
        top = std::max(top, i.top);
        bottom = std::max(bottom, i.bottom);
        inked += i.top + i.bottom > 0;
    }
    NastaliqFit fit = {1.0, 0.0, 0, 1.0};
    for (NastaliqInk &i : ink) i.scale = 1.0;
    if (top + bottom <= 0) return fit;
    double all = std::min(1.0, (room_top + room_bottom) / (top + bottom));
    fit.scale = fit.smallest = all;
    // With rooms of 30 and 10 and ink 50 above and 10 below, all is 40/60 = 0.667: the top needs
    // 33.3, so the baseline drops 3.3, and the bottom's 6.7 then just fills its 10.
    fit.rise = top * all > room_top ? top * all - room_top : bottom * all > room_bottom ? room_bottom - bottom * all : 0.0;
    // the scale a piece can have at scale k with the baseline moved by rise
    auto own = [&](const NastaliqInk &i, double k, double rise) {
        double s = k;
        if (i.top > 0) s = std::min(s, (room_top + rise) / i.top);
        if (i.bottom > 0) s = std::min(s, (room_bottom - rise) / i.bottom);
        return s;
    };
    for (int step = 0; 1.0 - 0.002 * step > all; step++) {
        double k = 1.0 - 0.002 * step, best_smallest = 0, best_rise = 0;
        int best_own = 0;
        for (double rise = -room_bottom; rise <= room_top; rise += 0.25) {
            int n = 0;
            double smallest = k;
            for (const NastaliqInk &i : ink) {
                if (i.top + i.bottom <= 0) continue;
                double s = own(i, k, rise);
                n += s < k;
                smallest = std::min(smallest, s);
            }
            // Of 25 inked pieces two may shrink, since 3 * 10 exceeds 25; below ten none may,
            // which leaves the scale that fits all.
            if (n * NASTALIQ_FEW > inked || smallest < NASTALIQ_FLOOR * all) continue;
            bool nearer = n < best_own || (n == best_own && std::fabs(rise) < std::fabs(best_rise));
            if (smallest > best_smallest || (smallest == best_smallest && nearer)) {
                best_smallest = smallest;
                best_rise = rise;
                best_own = n;
            }
        }
        if (best_smallest > 0) {
            fit = NastaliqFit{k, best_rise, best_own, best_smallest};
            break;
        }
    }
    for (NastaliqInk &i : ink)
        if (i.top + i.bottom > 0) i.scale = own(i, fit.scale, fit.rise) / fit.scale;
    return fit;
}

