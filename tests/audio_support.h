// The audio tests start every case from silence: no track, free slots, the
// volumes the game starts with.
#pragma once

#include <cstring>

#include "audio/synth.h"

inline void reset_audio_state()
{
    memset(music_voices, 0, sizeof(music_voices));
    memset(effect_slots, 0, sizeof(effect_slots));
    current_track = -1;
    samples_per_unit = 0.0;
    music_volume = 0.8f;
    effect_volume = 1.0f;
}
