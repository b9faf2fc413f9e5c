// effects.cpp -- the twelve sound effects, indexed by effect id.
//
// A segment glides its frequency from start to end and fades its volume to
// 0.7 of the given one; segments play one after another. Triangle segments
// carry duty 0.5 and noise segments 0; neither uses it.
#include "audio/synth.h"

namespace {
constexpr EffectSegment noise(float from, float to, float ms, float volume) {
    return {WAVE_NOISE, from, to, ms, volume, 0.0f};
}
constexpr EffectSegment triangle(float from, float to, float ms, float volume) {
    return {WAVE_TRIANGLE, from, to, ms, volume, 0.5f};
}
constexpr EffectSegment saw(float from, float to, float ms, float volume, float duty) {
    return {WAVE_SAW, from, to, ms, volume, duty};
}
constexpr EffectSegment pulse(float from, float to, float ms, float volume, float duty) {
    return {WAVE_PULSE, from, to, ms, volume, duty};
}
}  // namespace

// {segment count, {segments}}: from Hz, to Hz, length ms, volume[, duty]
const EffectDef sound_effects[SOUND_EFFECT_COUNT] = {
    // SOUND_THUD
    {2, {noise(500.0f, 120.0f, 70.0f, 0.26f), triangle(140.0f, 70.0f, 90.0f, 0.26f)}},
    // SOUND_WHOOSH
    {2, {noise(300.0f, 1400.0f, 220.0f, 0.2f), noise(1400.0f, 500.0f, 260.0f, 0.14f)}},
    // SOUND_ALARM
    {4, {pulse(932.0f, 932.0f, 160.0f, 0.16f, 0.5f), pulse(698.0f, 698.0f, 160.0f, 0.16f, 0.5f), pulse(932.0f, 932.0f, 160.0f, 0.16f, 0.5f), pulse(698.0f, 698.0f, 200.0f, 0.16f, 0.5f)}},
    // SOUND_CRASH
    {4, {noise(3000.0f, 200.0f, 500.0f, 0.4f), saw(200.0f, 40.0f, 500.0f, 0.24f, 0.5f), noise(600.0f, 100.0f, 400.0f, 0.22f), triangle(880.0f, 220.0f, 600.0f, 0.16f)}},
    // SOUND_HISS
    {2, {noise(5000.0f, 2500.0f, 340.0f, 0.24f), noise(2500.0f, 1200.0f, 200.0f, 0.1f)}},
    // SOUND_ROTOR
    {1, {noise(320.0f, 110.0f, 50.0f, 0.08f)}},
    // SOUND_CHIME
    {3, {triangle(1046.0f, 1046.0f, 70.0f, 0.28f), triangle(1318.0f, 1318.0f, 70.0f, 0.28f), triangle(1568.0f, 1568.0f, 160.0f, 0.26f)}},
    // SOUND_BLIP
    {2, {triangle(300.0f, 900.0f, 80.0f, 0.24f), noise(1200.0f, 400.0f, 60.0f, 0.1f)}},
    // SOUND_PICKUP
    {3, {pulse(784.0f, 784.0f, 60.0f, 0.2f, 0.25f), pulse(1046.0f, 1046.0f, 60.0f, 0.2f, 0.25f), pulse(1318.0f, 1318.0f, 120.0f, 0.2f, 0.25f)}},
    // SOUND_START_FANFARE
    {4, {triangle(392.0f, 392.0f, 110.0f, 0.35f), triangle(523.0f, 523.0f, 110.0f, 0.35f), triangle(659.0f, 659.0f, 110.0f, 0.35f), triangle(784.0f, 784.0f, 260.0f, 0.35f)}},
    // SOUND_VICTORY_FANFARE
    {6, {pulse(784.0f, 784.0f, 90.0f, 0.3f, 0.25f), pulse(988.0f, 988.0f, 90.0f, 0.3f, 0.25f), pulse(1175.0f, 1175.0f, 90.0f, 0.3f, 0.25f), pulse(1568.0f, 1568.0f, 90.0f, 0.3f, 0.25f), pulse(1175.0f, 1175.0f, 90.0f, 0.3f, 0.25f), pulse(1568.0f, 1568.0f, 300.0f, 0.3f, 0.25f)}},
    // SOUND_FAILURE_TUNE
    {4, {pulse(660.0f, 330.0f, 220.0f, 0.3f, 0.5f), pulse(494.0f, 247.0f, 220.0f, 0.3f, 0.5f), pulse(392.0f, 196.0f, 220.0f, 0.3f, 0.5f), pulse(262.0f, 80.0f, 500.0f, 0.3f, 0.5f)}},
};
