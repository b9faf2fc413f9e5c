// bake_lang_order.h -- the order of a string's pieces and placeholders on
// screen; apart from the rest of the language bake so that the tests can
// run it.
#pragma once

#include <string>
#include <vector>

// one placeholder-free stretch of a string, or a placeholder (text empty, arg k >= 1)
struct Segment {
    std::u32string text;
    int arg;
};

// The segments of a string in a right-to-left paragraph, rightmost first,
// as the Unicode bidi algorithm places them: placeholder k stands for
// stand_in[k - 1] (a number, or the string it is filled with), and an
// isolate or mark in the text acts on its neighbours as the algorithm
// says. A segment left empty by bidi_bare is left out.
std::vector<Segment> right_to_left_order(const std::vector<Segment> &segments,
                                         const std::vector<std::u32string> &stand_in);

// the text without the bidi controls (marks, embeddings, isolates), which
// order the pieces but draw nothing
std::u32string bidi_bare(const std::u32string &text);
