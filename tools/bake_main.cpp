// pjok_bake: the build-time asset bake.
//
//   pjok_bake sprites SVG_DIR OUT_DIR   sprite atlas and the two title pictures
//   pjok_bake cities OUT_DIR [SVG_DIR] [--only NN]
//                                       the fifty city paintings (or city NN
//                                       alone, with a PNG beside its JPEG),
//                                       SVG_DIR by default assets/cities
//   pjok_bake glyphs FONT OUT_DIR       glyph atlases and their tables
//   pjok_bake embed OUT_DIR             the assembly file embedding them all
#include "tools/bake.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

static int bake_cities_command(int argc, char **argv) {
    std::string out = argv[2], svg_dir = PJOK_CITY_SVG_DIR;
    int only = -1;
    for (int i = 3; i < argc; i++) {
        if (!strcmp(argv[i], "--only") && i + 1 < argc) {
            char *end;
            long n = strtol(argv[++i], &end, 10);
            if (*end || n < 0 || n > 49) {
                fprintf(stderr, "pjok_bake: --only takes a city 0..49\n");
                return 2;
            }
            only = (int)n;
        } else {
            svg_dir = argv[i];
        }
    }
    mkdir(out.c_str(), 0755);
    return bake_cities(svg_dir, out, only);
}

int main(int argc, char **argv) {
    if (argc == 4 && !strcmp(argv[1], "sprites")) return bake_sprites(argv[2], argv[3]);
    if (argc >= 3 && argc <= 6 && !strcmp(argv[1], "cities")) return bake_cities_command(argc, argv);
    if (argc == 4 && !strcmp(argv[1], "glyphs")) return bake_glyphs(argv[2], argv[3]);
    if (argc == 3 && !strcmp(argv[1], "embed")) return bake_embed(argv[2]);
    fprintf(stderr,
            "usage: pjok_bake sprites SVG_DIR OUT_DIR | cities OUT_DIR [SVG_DIR] [--only NN] | glyphs FONT OUT_DIR |"
            " embed OUT_DIR\n");
    return 2;
}
