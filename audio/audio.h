// audio.h -- the synthesiser, its music tracks and sound effects.
//
// Sound is synthesised while it plays. The rest of the game controls it only
// through play_sound, play_music and set_volumes; mix_audio renders samples
// (SDL's audio thread calls it through the callback in interactive play,
// the headless modes call it directly).
#pragma once

#include <cstdint>

#include "game/sounds.h"

enum {
    AUDIO_RATE = 48000,  // samples per second
};

// effect id below SOUND_EFFECT_COUNT; other ids are ignored
void play_sound(int id);
// track below MUSIC_TRACK_COUNT; a larger value stops the music
void play_music(int track);
void set_volumes(int music_percent, int effect_percent);
// fills count mono samples at 48000 Hz and advances music and effects
void mix_audio(int16_t *out, int count);
// interactive play only; a device that cannot be opened leaves the game mute
void open_audio(void);
