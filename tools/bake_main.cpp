// pjok_bake: the build-time asset bake.
//
//   pjok_bake sprites SVG_DIR OUT_DIR   sprite atlas and the two title pictures
//   pjok_bake cities OUT_DIR            the fifty city paintings
//   pjok_bake glyphs FONT OUT_DIR       glyph atlases and their tables
//   pjok_bake embed OUT_DIR             the assembly file embedding them all
#include "tools/bake.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    if (argc == 4 && !strcmp(argv[1], "sprites")) return bake_sprites(argv[2], argv[3]);
    if (argc == 3 && !strcmp(argv[1], "cities")) return bake_cities(argv[2]);
    if (argc == 4 && !strcmp(argv[1], "glyphs")) return bake_glyphs(argv[2], argv[3]);
    if (argc == 3 && !strcmp(argv[1], "embed")) return bake_embed(argv[2]);
    fprintf(stderr,
            "usage: pjok_bake sprites SVG_DIR OUT_DIR | cities OUT_DIR | glyphs FONT OUT_DIR | embed OUT_DIR\n");
    return 2;
}
