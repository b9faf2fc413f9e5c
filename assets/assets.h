// assets.h -- the images compiled into the program.
//
// Each image is the complete bytes of a PNG or JPEG file; its length is a
// 32-bit word stored right after the bytes. The build's asset bake paints
// them and embeds them (pjok_assets); nothing is read from disk at run time.
#pragma once

#include <cstdint>

struct EmbeddedImage {
    const unsigned char *bytes;
    int32_t length;
};

extern "C" {
extern const unsigned char SPRITE_ATLAS_PNG[];  // 2048 x 1408 RGBA
extern const int32_t SPRITE_ATLAS_PNG_LENGTH;
extern const unsigned char TITLE_ART_PNG[];  // 720 x 360 RGBA
extern const int32_t TITLE_ART_PNG_LENGTH;
extern const unsigned char ART_PNG[];  // 433 x 300 RGBA
extern const int32_t ART_PNG_LENGTH;
extern const unsigned char SMALL_GLYPHS_PNG[];  // 4096 x 448 RGBA
extern const int32_t SMALL_GLYPHS_PNG_LENGTH;
extern const unsigned char LARGE_GLYPHS_PNG[];  // 4096 x 1128 RGBA
extern const int32_t LARGE_GLYPHS_PNG_LENGTH;

// level order: entry n is the 960 x 640 baseline JPEG of level n's city
extern const unsigned char *const CITY_IMAGE_BYTES[50];
extern const int32_t *const CITY_IMAGE_LENGTHS[50];
}
