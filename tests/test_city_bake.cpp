// The city bake's checks of an SVG: what it draws, and what it refuses (a
// landmark standing above a roof or as bright as a flame, lettering), on level 5
// (Paris: houses at x 200, 467 and 675, all four floors, roofs at y 320).
#include <gtest/gtest.h>

#include "test_support.h"

#include <stb/stb_image.h>

#ifdef PJOK_BAKE_BINARY

namespace {

struct BakeRun {
    int status;
    std::string err;
    std::string dir;
};

// pjok_bake cities for city 4 alone, with svg (if any) as its 04_paris.svg
BakeRun bake_paris(const char *svg) {
    BakeRun r;
    r.dir = temp_dir("pjok-city-bake");
    mkdir((r.dir + "/svg").c_str(), 0755);
    if (svg) write_file(r.dir + "/svg/04_paris.svg", svg);
    std::string cmd = "'" PJOK_BAKE_BINARY "' cities '" + r.dir + "/out' '" + r.dir + "/svg' --only 4 >/dev/null 2>'" +
                      r.dir + "/err.txt'";
    int st = system(cmd.c_str());
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.err = read_file(r.dir + "/err.txt");
    return r;
}

#define SVG_OPEN "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 960 640' width='960' height='640'>"

}  // namespace

TEST(CityBake, ChecksTheLandmarksOfTheSvg) {
    struct Case {
        const char *what;
        const char *svg;
        bool fails;
        const char *message;
    };
    static const Case CASES[] = {
        {"no SVG: the generic skyline", nullptr, false, ""},
        {"a hill far off and a tower in the gap between two houses",
         SVG_OPEN "<g id='far'><path d='M0 580 L0 400 Q480 300 960 420 L960 580 Z' fill='#5a8a4a'/></g>"
                  "<g id='landmarks'><rect x='415' y='100' width='30' height='480' fill='#7a6a5a'/></g></svg>",
         false, ""},
        {"a tower above the roof of the second house",
         SVG_OPEN "<g id='landmarks'><rect x='480' y='150' width='40' height='430' fill='#7a6a5a'/></g></svg>", true,
         "city 04 (Paris): landmarks stand above the roof of house 1 at x 480..519"},
        {"far hills may rise behind a roof",
         SVG_OPEN "<g id='far'><rect x='0' y='200' width='960' height='380' fill='#5a7a8a'/></g></svg>", false, ""},
        {"a landmark as bright as a flame",
         SVG_OPEN "<g id='landmarks'><circle cx='100' cy='150' r='30' fill='#ff8c28'/></g></svg>", true,
         "bright fire-coloured pixels in \"landmarks\""},
        {"lettering",
         SVG_OPEN "<g id='landmarks'><text x='400' y='100' font-size='30'>PARIS</text></g></svg>", true,
         "has a <text> element"},
        {"not an SVG", "<svg", true, "04_paris.svg"},
    };
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.what);
        BakeRun r = bake_paris(c.svg);
        EXPECT_EQ(c.fails ? 1 : 0, r.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // the picture is written even when refused, so the artist sees why
        EXPECT_GT(file_size(r.dir + "/out/city_04.png"), 0);
        long jpeg = file_size(r.dir + "/out/city_04.jpg");
        EXPECT_GT(jpeg, 0);
        EXPECT_LE(jpeg, 200000);
        EXPECT_EQ(-1, file_size(r.dir + "/out/city_05.jpg")) << "--only paints one city";
    }
}

// Only the two named groups are drawn: the rest of the SVG is notes and
// scraps of the artist's.
TEST(CityBake, DrawsOnlyTheFarAndLandmarksGroups) {
    BakeRun r = bake_paris(SVG_OPEN "<rect x='0' y='0' width='960' height='300' fill='#ff0000'/>"
                                    "<g id='scraps'><rect x='0' y='0' width='960' height='300' fill='#00ff00'/></g>"
                                    "<g id='landmarks'><rect x='420' y='100' width='20' height='480' fill='#2040ff'/>"
                                    "</g></svg>");
    ASSERT_EQ(0, r.status) << r.err;
    std::string png = read_file(r.dir + "/out/city_04.png");
    int w, h, n;
    unsigned char *px = stbi_load_from_memory((const unsigned char *)png.data(), (int)png.size(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    auto at = [&](int x, int y) { return px + ((size_t)y * w + x) * 3; };
    const unsigned char *sky = at(150, 250), *tower = at(430, 250);
    EXPECT_FALSE(sky[0] > 200 && sky[1] < 100) << "drawn outside the groups";
    EXPECT_FALSE(sky[1] > 200 && sky[0] < 100) << "drawn from another group";
    EXPECT_GT(tower[2], tower[0] + 80) << "the landmark, lightly hazed";
    stbi_image_free(px);
}

#endif
