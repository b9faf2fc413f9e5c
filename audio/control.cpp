// control.cpp -- the only ways the game changes what the mixer plays.
//
// Each takes the device lock so the audio thread never mixes a half-set
// voice or slot; without a device everything runs on one thread.
#include "audio/audio.h"
#include "audio/synth.h"

#include <SDL2/SDL.h>

#include <cstring>

static void lock_audio(void)
{
    if (audio_device != 0)
        SDL_LockAudioDevice(audio_device);
}

static void unlock_audio(void)
{
    if (audio_device != 0)
        SDL_UnlockAudioDevice(audio_device);
}

void play_music(int track)
{
    unsigned n = (unsigned)track;
    lock_audio();
    if (n >= MUSIC_TRACK_COUNT) {
        // the voices keep their state; they are simply not read
        current_track = -1;
    } else if ((int)n != current_track) {
        current_track = (int)n;
        samples_per_unit = (double)(AUDIO_RATE * 60) / music_tracks[n].tempo * 0.25;
        memset(music_voices, 0, sizeof(music_voices));
        for (int v = 0; v < SYNTH_MUSIC_VOICES; v++)
            music_voices[v].osc.noise_seed = 12345u + (uint32_t)v;
    }
    unlock_audio();
}

void play_sound(int id)
{
    unsigned n = (unsigned)id;
    if (n >= SOUND_EFFECT_COUNT)
        return;
    lock_audio();
    int chosen = -1;
    for (int s = 0; s < SYNTH_EFFECT_SLOTS; s++) {
        if (!effect_slots[s].effect) {
            chosen = s;
            break;
        }
    }
    if (chosen < 0) {
        // all busy: take the one closest to the end of its segment
        chosen = 0;
        for (int s = 1; s < SYNTH_EFFECT_SLOTS; s++)
            if (effect_slots[s].countdown < effect_slots[chosen].countdown)
                chosen = s;
    }
    EffectSlot *slot = &effect_slots[chosen];
    slot->effect = &sound_effects[n];
    slot->segment = 0;
    load_effect_segment(slot);
    unlock_audio();
}

void set_volumes(int music_percent, int effect_percent)
{
    lock_audio();
    music_volume = (float)music_percent / 100.0f;
    effect_volume = (float)effect_percent / 100.0f;
    unlock_audio();
}
