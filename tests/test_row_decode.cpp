// The atlas decoded from the top down: the rows asked for are the decoder's
// own rows, whatever the filters and blocks, and no more is decoded.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "render/textures.h"
#include "text/language.h"

#include <stb/stb_image.h>

namespace {

uint32_t crc32_of(const uint8_t *p, size_t n, uint32_t crc = 0xFFFFFFFFu) {
    for (size_t i = 0; i < n; i++) {
        crc ^= p[i];
        for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return crc;
}

void put32(std::vector<uint8_t> &out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back((uint8_t)(v >> s));
}

void chunk(std::vector<uint8_t> &png, const char *type, const std::vector<uint8_t> &data) {
    put32(png, (uint32_t)data.size());
    size_t at = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(png, crc32_of(png.data() + at, png.size() - at) ^ 0xFFFFFFFFu);
}

// A w x h PNG of `channels` (2 grey and alpha, 4 RGBA) whose row y has
// filter filters[y % n]; its stream in stored deflate blocks of up to
// `block` bytes, cut into IDAT chunks of `idat` bytes.
std::vector<uint8_t> make_png(int w, int h, int channels, const std::vector<int> &filters, size_t block,
                              size_t idat) {
    std::vector<uint8_t> image((size_t)w * h * channels);
    uint32_t seed = 99;
    for (size_t i = 0; i < image.size(); i++) {
        seed = seed * 1664525u + 1013904223u;
        // runs of one value, as text on a clear ground has
        image[i] = (seed >> 28) < 6 ? (uint8_t)(seed >> 20) : (i ? image[i - 1] : 0);
    }
    const size_t row = (size_t)w * channels;
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; y++) {
        int f = filters[(size_t)y % filters.size()];
        raw.push_back((uint8_t)f);
        const uint8_t *cur = &image[(size_t)y * row];
        const uint8_t *up = y ? cur - row : nullptr;
        for (size_t k = 0; k < row; k++) {
            int a = k >= (size_t)channels ? cur[k - channels] : 0, b = up ? up[k] : 0;
            int c = up && k >= (size_t)channels ? up[k - channels] : 0;
            int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
            int predict[5] = {0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
            raw.push_back((uint8_t)(cur[k] - predict[f]));
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size(); at += block) {
        size_t n = std::min(block, raw.size() - at);
        z.push_back(at + n == raw.size());
        z.push_back((uint8_t)n);
        z.push_back((uint8_t)(n >> 8));
        z.push_back((uint8_t)~n);
        z.push_back((uint8_t)(~n >> 8));
        z.insert(z.end(), raw.begin() + (long)at, raw.begin() + (long)(at + n));
    }
    uint32_t s1 = 1, s2 = 0;
    for (uint8_t v : raw) {
        s1 = (s1 + v) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    put32(z, (s2 << 16) | s1);
    std::vector<uint8_t> png = {137, 'P', 'N', 'G', 13, 10, 26, 10};
    std::vector<uint8_t> ihdr;
    put32(ihdr, (uint32_t)w);
    put32(ihdr, (uint32_t)h);
    ihdr.insert(ihdr.end(), {8, (uint8_t)(channels == 2 ? 4 : 6), 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    chunk(png, "tEXt", {'a', 0, 'b'});
    for (size_t at = 0; at < z.size(); at += idat)
        chunk(png, "IDAT", std::vector<uint8_t>(z.begin() + (long)at, z.begin() + (long)std::min(z.size(), at + idat)));
    chunk(png, "IEND", {});
    return png;
}

// decodes in the given steps of rows, comparing each step's rows with the
// decoder's whole picture; the last row is untouched until asked for
// (into: decoded into memory of the caller's)
void expect_rows_as_decoded(const std::string &what, const uint8_t *bytes, int32_t length,
                            const std::vector<int> &steps, int channels = 2, bool into = false) {
    int w, h, image_channels;
    uint8_t *want = stbi_load_from_memory(bytes, length, &w, &h, &image_channels, channels);
    ASSERT_NE(want, nullptr) << what;
    int gw = into ? w : 0, gh = into ? h : 0;
    std::vector<uint8_t> mine(into ? (size_t)w * h * channels : 0);
    uint8_t *pixels = nullptr;
    RowDecode *d = row_decode_begin(bytes, length, channels, into ? mine.data() : nullptr, &gw, &gh, &pixels);
    ASSERT_NE(d, nullptr) << what;
    EXPECT_EQ(gw, w) << what;
    EXPECT_EQ(gh, h) << what;
    if (into) {
        EXPECT_EQ(pixels, mine.data()) << what;
    }
    const size_t row = (size_t)w * channels;
    for (int rows : steps) {
        ASSERT_TRUE(row_decode_rows(d, rows)) << what << ", " << rows << " rows";
        int n = std::min(rows, h);
        EXPECT_EQ(memcmp(pixels, want, row * n), 0) << what << ", " << rows << " rows";
    }
    stbi_image_free(want);
    row_decode_end(d);
}

}  // namespace

TEST(RowDecode, RowsAreTheDecodersWhateverTheFiltersAndBlocks) {
    struct {
        const char *what;
        int w, h, channels;
        std::vector<int> filters;
        size_t block, idat;
        std::vector<int> steps;
        int asked = 2;  // the channels decoded to
        bool into = false;
    } cases[] = {
        {"no filter, one row a block", 50, 40, 2, {0}, 101, 8192, {1, 2, 3, 39, 40}},
        {"sub", 33, 20, 2, {1}, 500, 77, {5, 20}},
        {"up", 33, 20, 2, {2}, 500, 77, {0, 20}},
        {"average", 33, 20, 2, {3}, 65535, 100000, {7, 8, 25}},
        {"paeth", 33, 20, 2, {4}, 999, 10, {20}},
        {"every filter by turns, first row too", 300, 700, 2, {4, 3, 2, 1, 0}, 65535, 8192, {1, 150, 400, 700}},
        {"a block longer than the first window", 4096, 300, 2, {0, 1}, 65535, 8192, {2, 299, 300}},
        {"RGBA, every filter", 64, 300, 4, {1, 2, 3, 4, 0}, 2000, 8192, {1, 30, 300}, 4},
        {"RGBA into the caller's memory", 640, 300, 4, {4, 1}, 65535, 8192, {3, 100, 301}, 4, true},
        {"RGBA asked as grey: decoded whole at the first need", 64, 30, 4, {0, 4}, 2000, 8192, {1, 30}},
        {"grey asked as RGBA: the same", 64, 30, 2, {0, 4}, 2000, 8192, {1, 30}, 4, true},
    };
    for (auto &c : cases) {
        std::vector<uint8_t> png = make_png(c.w, c.h, c.channels, c.filters, c.block, c.idat);
        expect_rows_as_decoded(c.what, png.data(), (int32_t)png.size(), c.steps, c.asked, c.into);
    }
    // every language's atlas, asked for in a few steps
    for (int l = 0; l < LANGUAGE_COUNT; l++) {
        const LanguageRecord &r = language_table[l];
        expect_rows_as_decoded(r.code, r.piece_atlas, r.piece_atlas_size, {10, 300, 301, 5000});
    }
}

TEST(RowDecode, OnlyTheRowsAskedForAndAFaultyStreamFailsOnce) {
    std::vector<uint8_t> png = make_png(300, 700, 2, {0, 2}, 6010, 8192);  // ten rows a block
    int w, h;
    uint8_t *pixels;
    RowDecode *d = row_decode_begin(png.data(), (int32_t)png.size(), 2, nullptr, &w, &h, &pixels);
    ASSERT_NE(d, nullptr);
    memset(pixels, 0xEE, (size_t)w * h * 2);  // rows not decoded yet are nobody's
    ASSERT_TRUE(row_decode_rows(d, 15));
    std::vector<uint8_t> marks((size_t)w * 2 * 600, 0xEE);
    EXPECT_EQ(memcmp(pixels + (size_t)w * 2 * 100, marks.data(), marks.size()), 0) << "rows 100 on untouched";
    row_decode_end(d);

    // the stream cut short: the first rows come, the rest fail, and keep failing
    std::vector<uint8_t> cut = make_png(300, 700, 2, {0}, 6010, 1 << 20);
    const size_t idat_end = cut.size() - 12 - 4;  // before the IDAT's CRC and the IEND chunk
    const size_t drop = 200000;
    std::vector<uint8_t> broken(cut.begin(), cut.begin() + (long)(idat_end - drop));
    uint32_t idat_length = (uint32_t)(broken.size() - 33 - 15 - 8);
    // IHDR (8 + 25 bytes), tEXt (15), then the IDAT's length and type
    for (int k = 0; k < 4; k++) broken[33 + 15 + k] = (uint8_t)(idat_length >> (24 - 8 * k));
    broken.insert(broken.end(), {0, 0, 0, 0, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
    d = row_decode_begin(broken.data(), (int32_t)broken.size(), 2, nullptr, &w, &h, &pixels);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(row_decode_rows(d, 20));
    EXPECT_FALSE(row_decode_rows(d, 700));
    EXPECT_FALSE(row_decode_rows(d, 21)) << "once failed, always";
    row_decode_end(d);

    // into memory for another size: refused before anything is written
    std::vector<uint8_t> small((size_t)300 * 699 * 2);
    w = 300;
    h = 699;
    EXPECT_EQ(row_decode_begin(png.data(), (int32_t)png.size(), 2, small.data(), &w, &h, &pixels), nullptr);

    static const uint8_t junk[40] = {1, 2, 3};
    EXPECT_EQ(row_decode_begin(junk, sizeof junk, 2, nullptr, &w, &h, &pixels), nullptr);
    EXPECT_FALSE(row_decode_rows(nullptr, 1));
    row_decode_end(nullptr);
}
