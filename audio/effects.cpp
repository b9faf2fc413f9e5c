// effects.cpp -- the twelve sound effects, indexed by effect id.
//
// A segment glides its frequency from start to end and fades its volume to
// 0.7 of the given one; segments play one after another. Triangle segments
// carry duty 0.5 and noise segments 0; neither uses it.
#include "audio/synth.h"

const EffectDef sound_effects[SOUND_EFFECT_COUNT] = {
    // SOUND_THUD
    {2,
     {{WAVE_NOISE, 500.0f, 120.0f, 70.0f, 0.26f, 0.0f},
      {WAVE_TRIANGLE, 140.0f, 70.0f, 90.0f, 0.26f, 0.5f}}},
    // SOUND_WHOOSH
    {2,
     {{WAVE_NOISE, 300.0f, 1400.0f, 220.0f, 0.2f, 0.0f},
      {WAVE_NOISE, 1400.0f, 500.0f, 260.0f, 0.14f, 0.0f}}},
    // SOUND_ALARM
    {4,
     {{WAVE_PULSE, 932.0f, 932.0f, 160.0f, 0.16f, 0.5f},
      {WAVE_PULSE, 698.0f, 698.0f, 160.0f, 0.16f, 0.5f},
      {WAVE_PULSE, 932.0f, 932.0f, 160.0f, 0.16f, 0.5f},
      {WAVE_PULSE, 698.0f, 698.0f, 200.0f, 0.16f, 0.5f}}},
    // SOUND_CRASH
    {4,
     {{WAVE_NOISE, 3000.0f, 200.0f, 500.0f, 0.4f, 0.0f},
      {WAVE_SAW, 200.0f, 40.0f, 500.0f, 0.24f, 0.5f},
      {WAVE_NOISE, 600.0f, 100.0f, 400.0f, 0.22f, 0.0f},
      {WAVE_TRIANGLE, 880.0f, 220.0f, 600.0f, 0.16f, 0.5f}}},
    // SOUND_HISS
    {2,
     {{WAVE_NOISE, 5000.0f, 2500.0f, 340.0f, 0.24f, 0.0f},
      {WAVE_NOISE, 2500.0f, 1200.0f, 200.0f, 0.1f, 0.0f}}},
    // SOUND_ROTOR
    {1,
     {{WAVE_NOISE, 320.0f, 110.0f, 50.0f, 0.08f, 0.0f}}},
    // SOUND_CHIME
    {3,
     {{WAVE_TRIANGLE, 1046.0f, 1046.0f, 70.0f, 0.28f, 0.5f},
      {WAVE_TRIANGLE, 1318.0f, 1318.0f, 70.0f, 0.28f, 0.5f},
      {WAVE_TRIANGLE, 1568.0f, 1568.0f, 160.0f, 0.26f, 0.5f}}},
    // SOUND_BLIP
    {2,
     {{WAVE_TRIANGLE, 300.0f, 900.0f, 80.0f, 0.24f, 0.5f},
      {WAVE_NOISE, 1200.0f, 400.0f, 60.0f, 0.1f, 0.0f}}},
    // SOUND_PICKUP
    {3,
     {{WAVE_PULSE, 784.0f, 784.0f, 60.0f, 0.2f, 0.25f},
      {WAVE_PULSE, 1046.0f, 1046.0f, 60.0f, 0.2f, 0.25f},
      {WAVE_PULSE, 1318.0f, 1318.0f, 120.0f, 0.2f, 0.25f}}},
    // SOUND_START_FANFARE
    {4,
     {{WAVE_TRIANGLE, 392.0f, 392.0f, 110.0f, 0.35f, 0.5f},
      {WAVE_TRIANGLE, 523.0f, 523.0f, 110.0f, 0.35f, 0.5f},
      {WAVE_TRIANGLE, 659.0f, 659.0f, 110.0f, 0.35f, 0.5f},
      {WAVE_TRIANGLE, 784.0f, 784.0f, 260.0f, 0.35f, 0.5f}}},
    // SOUND_VICTORY_FANFARE
    {6,
     {{WAVE_PULSE, 784.0f, 784.0f, 90.0f, 0.3f, 0.25f},
      {WAVE_PULSE, 988.0f, 988.0f, 90.0f, 0.3f, 0.25f},
      {WAVE_PULSE, 1175.0f, 1175.0f, 90.0f, 0.3f, 0.25f},
      {WAVE_PULSE, 1568.0f, 1568.0f, 90.0f, 0.3f, 0.25f},
      {WAVE_PULSE, 1175.0f, 1175.0f, 90.0f, 0.3f, 0.25f},
      {WAVE_PULSE, 1568.0f, 1568.0f, 300.0f, 0.3f, 0.25f}}},
    // SOUND_FAILURE_TUNE
    {4,
     {{WAVE_PULSE, 660.0f, 330.0f, 220.0f, 0.3f, 0.5f},
      {WAVE_PULSE, 494.0f, 247.0f, 220.0f, 0.3f, 0.5f},
      {WAVE_PULSE, 392.0f, 196.0f, 220.0f, 0.3f, 0.5f},
      {WAVE_PULSE, 262.0f, 80.0f, 500.0f, 0.3f, 0.5f}}},
};
