// The order of a right-to-left string's segments (bake_lang_order.h).
#include "tools/bake_lang_order.h"

#include <algorithm>
#include <fribidi.h>

static bool is_bidi_control(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::u32string bidi_bare(const std::u32string &text) {
    std::u32string out;
    for (char32_t c : text)
        if (!is_bidi_control(c)) out.push_back(c);
    return out;
}

std::vector<Segment> right_to_left_order(const std::vector<Segment> &segments,
                                         const std::vector<std::u32string> &stand_in) {
    std::vector<FriBidiChar> chars;
    std::vector<int> owner;  // segment of each character
    for (size_t s = 0; s < segments.size(); s++) {
        const Segment &seg = segments[s];
        std::u32string text = seg.text;
        // Placeholders count from 1; one beyond stand_in is ordered as the digit 0.
        if (seg.arg) text = seg.arg <= (int)stand_in.size() ? stand_in[seg.arg - 1] : U"0";
        for (char32_t c : text) {
            chars.push_back(c);
            owner.push_back((int)s);
        }
    }
    int n = (int)chars.size();
    std::vector<Segment> out;
    if (n == 0) return out;
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n);
    std::vector<FriBidiStrIndex> map(n);
    // FriBidi permutes the map it is given, so it must start as the identity; afterwards map[v] is
    // the logical index of the character at visual position v, counted from the left.
    for (int i = 0; i < n; i++) map[i] = i;
    fribidi_get_bidi_types(chars.data(), n, types.data());
    fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_RTL;
    bool ok = fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) &&
              fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0, base, levels.data(), nullptr,
                                   map.data());
    // each segment where its rightmost character stands; the controls stand
    // nowhere, so a segment of controls alone goes where its first one is
    std::vector<int> right(segments.size(), -1);
    for (int v = 0; v < n; v++) {
        // If FriBidi fails, the line is simply reversed: with n = 5, position 4 holds character 0.
        int s = owner[ok ? map[v] : n - 1 - v];
        right[s] = std::max(right[s], v);
    }
    std::vector<int> order;
    for (size_t s = 0; s < segments.size(); s++) order.push_back((int)s);
    // Rightmost positions 2, 7, 4 give the order 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return right[a] > right[b]; });
    for (int s : order) {
        Segment seg = segments[s];
        if (!seg.arg) {
            seg.text = bidi_bare(seg.text);
            if (seg.text.empty()) continue;
        }
        out.push_back(seg);
    }
    return out;
}
