// Mixer throughput with every voice busy: four music voices and six effects.
#include <benchmark/benchmark.h>

#include "audio/audio.h"
#include "audio/synth.h"

// long effects, restarted as they end, so six slots stay busy
static const int BENCH_EFFECTS[SYNTH_EFFECT_SLOTS] = {3, 11, 10, 2, 4, 1};

static void refill_effect_slots(void)
{
    for (int s = 0; s < SYNTH_EFFECT_SLOTS; s++)
        if (!mixer_state()->effect_slots[s].effect)
            play_sound(BENCH_EFFECTS[s]);
}

static void BM_mix_audio(benchmark::State &state)
{
    static int16_t buffer[1024];
    int track = (int)state.range(0);
    reset_mixer();
    play_music(track);
    refill_effect_slots();

    int64_t samples = 0;
    for (auto _ : state) {
        refill_effect_slots();
        mix_audio(buffer, 1024);
        benchmark::DoNotOptimize(buffer);
        samples += 1024;
    }
    // seconds of sound per second of work
    state.counters["x_realtime"] = benchmark::Counter((double)samples / 48000.0, benchmark::Counter::kIsRate);
    state.SetItemsProcessed(samples);
}
BENCHMARK(BM_mix_audio)->DenseRange(0, 4)->ArgName("track");
