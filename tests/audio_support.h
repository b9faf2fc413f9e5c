// The audio tests start every case from silence: no track, free slots, the
// volumes the game starts with; and read the mixer's state through mixer().
#pragma once

#include "audio/synth.h"

inline void reset_audio_state() { reset_mixer(); }

inline const MixerState &mixer() { return *mixer_state(); }
