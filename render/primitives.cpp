// Drawing primitives: atlas sprites, glows, fills, panels, title pictures, lines.
#include <cmath>

#include "render/copy_cache.h"
#include "render/render.h"

// Turns sprite ids, packed colours and centre positions into immediate draws on the shared
// renderer. A sprite call looks up its atlas rectangle, builds a square round the centre, sets the
// atlas modulation and then copies through the copy cache. Modulation outlives a call: the rotated
// draws set only alpha and rely on the white colour that the other sprite calls leave behind.
// Fills offer the rectangle to the copy cache before SDL, while lines go straight to SDL as two
// triangles.
static bool sprite_source(int32_t sprite, SDL_Rect *src) {
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, which is
    // above the count.
    if ((uint32_t)sprite >= (uint32_t)SPRITE_COUNT) return false;
    // Callers read sprite_atlas only after this request, so it must stay ahead of their modulation
    // and copy calls.
    need_texture(FIXED_SPRITES);
    const SpriteRect &r = SPRITE_RECTS[sprite];
    *src = SDL_Rect{r.x, r.y, r.w, r.h};
    return true;
}

static SDL_FRect centred_square(float x, float y, float size) {
    return SDL_FRect{x - size * 0.5f, y - size * 0.5f, size, size};
}

void draw_sprite(int32_t sprite, int mirror, int alpha, float x, float y, float size) {
    SDL_Rect src;
    if (!sprite_source(sprite, &src)) return;
    SDL_FRect dst = centred_square(x, y, size);
    // Alpha is masked, not clamped: 256 draws as 0.
    SDL_SetTextureAlphaMod(sprite_atlas, (Uint8)(alpha & 0xFF));
    SDL_SetTextureColorMod(sprite_atlas, 255, 255, 255);
    if (mirror)
        copy_scaled_mirrored(sprite_atlas, &src, &dst);
    else
        copy_scaled(sprite_atlas, &src, &dst);
}

void draw_sprite_tinted(int32_t sprite, Colour tint, float x, float y, float size) {
    SDL_Rect src;
    if (!sprite_source(sprite, &src)) return;
    SDL_FRect dst = centred_square(x, y, size);
    SDL_SetTextureAlphaMod(sprite_atlas, colour_alpha(tint));
    SDL_SetTextureColorMod(sprite_atlas, colour_red(tint), colour_green(tint), colour_blue(tint));
    copy_scaled(sprite_atlas, &src, &dst);
    // every other sprite call relies on white
    SDL_SetTextureColorMod(sprite_atlas, 255, 255, 255);
}

// Colour modulation is not set here, so a tint left on the atlas would show in the next turned
// sprite.
static void draw_rotated(int32_t sprite, int alpha, float x, float y, float size, float angle,
                         SDL_RendererFlip flip) {
    SDL_Rect src;
    if (!sprite_source(sprite, &src)) return;
    SDL_FRect dst = centred_square(x, y, size);
    SDL_SetTextureAlphaMod(sprite_atlas, (Uint8)(alpha & 0xFF));
    // unturned, SDL draws the copy or the flipped copy as these do
    if (angle == 0.0f && flip == SDL_FLIP_NONE)
        copy_scaled(sprite_atlas, &src, &dst);
    else if (angle == 0.0f)
        copy_scaled_mirrored(sprite_atlas, &src, &dst);
    else
        copy_turned(sprite_atlas, &src, &dst, angle, flip);
}

void draw_sprite_rotated(int32_t sprite, int alpha, float x, float y, float size, float angle) {
    draw_rotated(sprite, alpha, x, y, size, angle, SDL_FLIP_NONE);
}

void draw_sprite_rotated_mirrored(int32_t sprite, int alpha, float x, float y, float size,
                                  float angle) {
    draw_rotated(sprite, alpha, x, y, size, angle, SDL_FLIP_HORIZONTAL);
}

void draw_glow(Colour colour, float x, float y, float size) {
    const SpriteRect &r = GLOW_RECT;
    SDL_Rect src{r.x, r.y, r.w, r.h};
    need_texture(FIXED_SPRITES);
    // the glow atlas may hold the glow alone
    int w = 0;
    // A width equal to the glow's own means the texture starts at the glow, so the offset into the
    // full atlas is dropped. A failed query keeps the offset.
    if (glow_atlas && SDL_QueryTexture(glow_atlas, nullptr, nullptr, &w, nullptr) == 0 && w == r.w) src.x = src.y = 0;
    SDL_FRect dst = centred_square(x, y, size);
    SDL_SetTextureColorMod(glow_atlas, colour_red(colour), colour_green(colour),
                           colour_blue(colour));
    SDL_SetTextureAlphaMod(glow_atlas, colour_alpha(colour));
    copy_scaled(glow_atlas, &src, &dst);
}

void fill_rect(int x, int y, int w, int h, Colour colour) {
    SDL_Rect rect{x, y, w, h};
    // Blend mode and draw colour are set before the empty check, so even an empty fill changes the
    // renderer's state.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, colour_red(colour), colour_green(colour),
                           colour_blue(colour), colour_alpha(colour));
    // the software renderer widens an empty rectangle to one pixel
    if (w <= 0 || h <= 0) return;
    if (!copy_cache_fill(rect, colour)) SDL_RenderFillRect(renderer, &rect);
}

void draw_band(int y, int h) {
    const Colour gold = colour_rgba(230, 190, 110, 220);
    fill_rect(0, y, LOGICAL_WIDTH, h, colour_rgba(14, 18, 34, 215));
    fill_rect(0, y, LOGICAL_WIDTH, 2, gold);
    // The lower line lies inside the band: y 300 and h 60 put it on rows 358 and 359.
    fill_rect(0, y + h - 2, LOGICAL_WIDTH, 2, gold);
}

static void draw_picture(SDL_Texture *texture, int cx, int top, int height) {
    if (!texture) return;
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    if (h <= 0) return;
    // Multiplying first keeps the proportions in integers: 500 x 400 at height 300 gives 375,
    // where dividing first would give 300.
    int width = (w * height) / h;
    // scaled on every frame of the title and the finale: kept at its size on the software renderer
    const SDL_Rect src{0, 0, w, h};
    const SDL_FRect dst{(float)(cx - width / 2), (float)top, (float)width, (float)height};
    copy_scaled(texture, &src, &dst);
}

void draw_title_art(int cx, int top, int height) {
    need_texture(FIXED_TITLE_ART);
    draw_picture(title_art_texture, cx, top, height);
}

void draw_art(int cx, int top, int height) {
    need_texture(FIXED_ART);
    draw_picture(art_texture, cx, top, height);
}

void draw_line(Colour colour, float x1, float y1, float x2, float y2, float width) {
    float dx = x2 - x1;
    float dy = y2 - y1;
    float length = sqrtf(dx * dx + dy * dy);
    // The floor avoids 0/0 for a segment of no length; its offsets become 0 and the four corners
    // coincide, leaving no area.
    float d = length > 0.01f ? length : 0.01f;
    // (ox, oy) is half the width at right angles to the segment. From (0,0) to (10,0) with width 4
    // it is (0, 2), so the band spans y -2 to 2.
    float ox = -dy / d * width * 0.5f;
    float oy = dx / d * width * 0.5f;
    SDL_Color c{colour_red(colour), colour_green(colour), colour_blue(colour), colour_alpha(colour)};
    SDL_Vertex v[4] = {
        {{x1 + ox, y1 + oy}, c, {0.0f, 0.0f}},
        {{x1 - ox, y1 - oy}, c, {0.0f, 0.0f}},
        {{x2 - ox, y2 - oy}, c, {0.0f, 0.0f}},
        {{x2 + ox, y2 + oy}, c, {0.0f, 0.0f}},
    };
    // The corners run round the band in order, so the two triangles share the diagonal 0-2 and
    // fill it without overlap.
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, white_texture, v, 4, indices, 6);
}
