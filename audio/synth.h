// synth.h -- the synthesiser's own records: oscillators, note reader, mixer.
//
// Four music voices read note texts and six effect slots step through tone
// segments; each drives one Oscillator. The mixer's state (MixerState) is its
// own, kept in audio/synth.cpp for the whole run and shared with SDL's audio
// thread: the rest of the game changes it only through play_music,
// play_sound and set_volumes, which hold the device lock.
//
// Note text: tokens separated by blanks, played in a loop.
//   "e6/1" "d#6/1" "bb4/2" "g2/4"   note: letter, '#' or 'b' (flat only when a
//                                    digit follows), octave, '/' length
//   "r/2"                            rest
//   "k/4" "s/4" "h/4"                kick, snare, anything else a hi-hat
//                                    (only in a voice whose waveform is noise)
// Lengths count sixteenth notes; a missing '/' means 1.
#pragma once

#include <cstdint>

#include "audio/audio.h"

enum {
    SYNTH_MUSIC_VOICES = 4,
    SYNTH_EFFECT_SLOTS = 6,
    SYNTH_MAX_SEGMENTS = 6,
    SYNTH_ATTACK_SAMPLES = 96,
    SYNTH_RELEASE_SAMPLES = 240,
    SYNTH_TOKEN_MAX = 15,
    SYNTH_OCTAVE_LIMIT = 10,  // octaves read beyond -10..10 play at the limit
    SYNTH_IDLE_COUNTDOWN = 1073741824,  // an empty text never asks again
};

// any value other than these three plays as a sawtooth
enum Waveform {
    WAVE_PULSE = 0,
    WAVE_TRIANGLE = 1,
    WAVE_NOISE = 2,
    WAVE_SAW = 3,
};

struct Oscillator {
    int sounding;
    int waveform;
    double wave_phase;  // 0 <= phase < 1
    double freq_start;  // Hz at the first sample
    double freq_end;    // Hz the glide reaches at the end
    float duty;         // pulse: fraction of the period at +1
    float vol_start;
    float vol_end;
    int duration;  // samples
    int elapsed;
    uint32_t noise_seed;
    float noise_value;  // sample-and-hold value
    int noise_count;
    float vibrato;  // depth in semitones, 0 for none
};

struct VoiceDef {
    int waveform;
    float duty;
    float volume;
    const char *notes;  // ends with a blank
};

struct MusicTrack {
    int tempo;  // beats per minute
    int voice_count;
    VoiceDef voices[SYNTH_MUSIC_VOICES];  // melody, arpeggio, bass, drums
};

struct EffectSegment {
    int waveform;
    float freq_start;  // Hz
    float freq_end;    // Hz
    float length_ms;
    float volume;
    float duty;
};

struct EffectDef {
    int segment_count;
    EffectSegment segments[SYNTH_MAX_SEGMENTS];
};

struct MusicVoice {
    int cursor;     // byte offset into the voice's note text
    int countdown;  // samples until the next note is read
    Oscillator osc;
};

struct EffectSlot {
    const EffectDef *effect;  // null when the slot is free
    int segment;
    int countdown;  // samples left in the segment
    Oscillator osc;
};

extern const MusicTrack music_tracks[MUSIC_TRACK_COUNT];
extern const EffectDef sound_effects[SOUND_EFFECT_COUNT];

struct MixerState {
    int current_track;        // -1 for none
    double samples_per_unit;  // of a sixteenth note at the track's tempo
    float music_volume;
    float effect_volume;
    MusicVoice music_voices[SYNTH_MUSIC_VOICES];
    EffectSlot effect_slots[SYNTH_EFFECT_SLOTS];
};

// for the tests: back to silence (no track, every slot free, the volumes
// the game starts with), and a look at the state between mixes
void reset_mixer(void);
const MixerState *mixer_state(void);
// the tempo the note reader counts lengths in, as play_music sets it for a track
void set_note_tempo(int beats_per_minute);

float oscillator_sample(Oscillator *osc);
// reads the token at the voice's cursor and starts its note, rest or drum,
// its length at the current track's tempo
void read_next_note(MusicVoice *voice, const VoiceDef *def);
// starts effect_slots' current segment; phase and noise run on
void load_effect_segment(EffectSlot *slot);
// SDL's callback: len bytes of signed 16-bit mono
void audio_callback(void *userdata, uint8_t *stream, int len);
