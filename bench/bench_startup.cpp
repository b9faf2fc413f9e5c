// Start-up cost of the fixed textures: the whole create_textures against the
// single decodes it is made of (the largest one is the floor it can reach).
#include <benchmark/benchmark.h>

#include "assets/assets.h"
#include "render/textures.h"

#include <stb/stb_image.h>

// Times three things: building all fixed textures, decoding single embedded images, and asking for
// city backgrounds one after another. The texture benchmarks share one lazily made software
// renderer, while the decodes need only the bytes and their length.
static SDL_Surface *bench_surface;
static SDL_Renderer *bench_renderer;

static void open_software_renderer(void) {
    if (bench_renderer) return;
    SDL_Init(0);
    bench_surface = SDL_CreateRGBSurfaceWithFormat(0, 1000, 736, 32, SDL_PIXELFORMAT_ARGB8888);
    bench_renderer = SDL_CreateSoftwareRenderer(bench_surface);
}

static void BM_create_textures(benchmark::State &state) {
    open_software_renderer();
    for (auto _ : state) {
        create_textures(bench_renderer);
        // Destroying happens off the clock, and it must happen each time so that the next
        // create_textures starts without textures.
        state.PauseTiming();
        destroy_textures();
        state.ResumeTiming();
    }
}
// Real time is reported because CPU time of the calling thread would leave out waiting and any
// work done on other threads.
BENCHMARK(BM_create_textures)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_decode(benchmark::State &state, const unsigned char *bytes, const int32_t *length) {
    for (auto _ : state) {
        int w, h, n;
        // The final 4 makes stb_image return four channels whatever the file holds; n receives the
        // file's own count.
        unsigned char *px = stbi_load_from_memory(bytes, *length, &w, &h, &n, 4);
        benchmark::DoNotOptimize(px);
        stbi_image_free(px);
    }
}
BENCHMARK_CAPTURE(BM_decode, sprite_atlas, SPRITE_ATLAS_PNG, &SPRITE_ATLAS_PNG_LENGTH)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_decode, title_art, TITLE_ART_PNG, &TITLE_ART_PNG_LENGTH)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_decode, art, ART_PNG, &ART_PNG_LENGTH)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_decode, small_glyphs, SMALL_GLYPHS_PNG, &SMALL_GLYPHS_PNG_LENGTH)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_decode, large_glyphs, LARGE_GLYPHS_PNG, &LARGE_GLYPHS_PNG_LENGTH)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_decode, city_0, CITY_IMAGE_BYTES[0], CITY_IMAGE_LENGTHS[0])->Unit(benchmark::kMillisecond);

static void BM_city_background_miss(benchmark::State &state) {
    open_software_renderer();
    // city_background takes no renderer argument, so the global is set here; this benchmark can
    // then run without BM_create_textures before it.
    renderer = bench_renderer;
    int32_t city = 0;
    // The index rises on each pass, so no city is asked for twice within one run.
    for (auto _ : state) benchmark::DoNotOptimize(city_background(city++));
}
BENCHMARK(BM_city_background_miss)->Unit(benchmark::kMillisecond);
