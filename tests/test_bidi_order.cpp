// The order the language bake gives the pieces and placeholders of a
// right-to-left string: the Unicode bidi algorithm's, with the numbers
// filled in, rightmost first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/bake_lang_order.h"

namespace {

// a segment written as its text, or "{k}" for placeholder k
std::vector<Segment> segments_of(const std::vector<std::u32string> &parts) {
    std::vector<Segment> out;
    for (const std::u32string &p : parts)
        if (p.size() == 3 && p[0] == U'{') out.push_back(Segment{U"", (int)(p[1] - U'0')});
        else out.push_back(Segment{p, 0});
    return out;
}

std::vector<std::u32string> parts_of(const std::vector<Segment> &segments) {
    std::vector<std::u32string> out;
    for (const Segment &s : segments) out.push_back(s.arg ? std::u32string(U"{") + (char32_t)(U'0' + s.arg) + U"}" : s.text);
    return out;
}

struct OrderCase {
    const char *name;
    std::vector<std::u32string> logical, stand_in, rightmost_first;
};

}  // namespace

TEST(BidiOrder, RightToLeftStringsTakeTheAlgorithmsPlaces) {
    const OrderCase CASES[] = {
        // "level 3/50": the isolate keeps 3 left of the slash and 50
        {"Hebrew level, isolated", {U"שלב \u2066", U"{1}", U"/", U"{2}", U"\u2069"}, {U"3", U"50"},
         {U"שלב ", U"{2}", U"/", U"{1}"}},
        // two numbers about a slash are one number to the algorithm: 3/50 too
        {"Hebrew level, bare", {U"שלב ", U"{1}", U"/", U"{2}"}, {U"3", U"50"}, {U"שלב ", U"{2}", U"/", U"{1}"}},
        {"Arabic level", {U"المستوى ", U"{1}", U" من ", U"{2}"}, {U"3", U"50"},
         {U"المستوى ", U"{1}", U" من ", U"{2}"}},
        {"number first", {U"{1}", U" لوگوں کو مدد", U"{2}", U" کو"}, {U"12", U"6"},
         {U"{1}", U" لوگوں کو مدد", U"{2}", U" کو"}},
        // a Latin key name stays where it is written; the name of the language is right to left
        {"key and name", {U"L: שפה – ", U"{1}"}, {U"עברית"}, {U"L: שפה – ", U"{1}"}},
        {"a mark alone", {U"\u200F"}, {}, {}},
    };
    for (const OrderCase &c : CASES)
        EXPECT_EQ(parts_of(right_to_left_order(segments_of(c.logical), c.stand_in)), c.rightmost_first) << c.name;
}

TEST(BidiOrder, ControlsAreTakenOutOfTheText) {
    EXPECT_EQ(bidi_bare(U"\u2066a\u200Eb\u200F\u2069\u061C"), U"ab");
    EXPECT_EQ(bidi_bare(U"שלב"), U"שלב");
}
