// synth.cpp -- oscillators, the note reader, the mixer, its controls and the audio device.
#include "audio/audio.h"
#include "audio/synth.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

enum { SYNTH_MIX_BLOCK = 1024 };
static const float SYNTH_RATE = (float)AUDIO_RATE;

static uint32_t audio_device = 0;  // SDL_AudioDeviceID, 0 when none is open
static const MixerState SILENT_MIXER = {-1, 0.0, 0.8f, 1.0f, {}, {}};
static MixerState mixer = SILENT_MIXER;

void reset_mixer(void) { mixer = SILENT_MIXER; }

const MixerState *mixer_state(void) { return &mixer; }

void set_note_tempo(int beats_per_minute)
{
    mixer.samples_per_unit = (double)(AUDIO_RATE * 60) / beats_per_minute * 0.25;
}

// The vibrato of a note depends only on its depth and the sample number in
// the note, so the mixer keeps the factor for the music's depth in a table,
// filled as far as the longest vibrato note so far has reached.
enum { SYNTH_VIBRATO_TABLE = 1 << 17 };
static const float SYNTH_VIBRATO_DEPTH = 0.12f;
static float vibrato_factors[SYNTH_VIBRATO_TABLE];
static int vibrato_filled = 0;

static inline float vibrato_factor(int elapsed, float depth)
{
    return exp2f(sinf(2.0f * (float)elapsed * 3.14159f * 5.5f / SYNTH_RATE) * depth / 12.0f);
}

static inline double wrap_phase(double phase)
{
    // the fractional part; a step is less than a period at any pitch we play
    if (phase >= 1.0 && phase < 2.0)
        return phase - 1.0;
    if (phase >= 2.0 || phase < 0.0)
        return phase - floor(phase);
    return phase;
}

static inline float noise_step(Oscillator *osc, int hold)
{
    // the frequency only sets how often a new random value is drawn
    osc->noise_count += 1;
    if (osc->noise_count < hold)
        return osc->noise_value;
    osc->noise_count = 0;
    osc->noise_seed = osc->noise_seed * 1103515245u + 12345u;
    osc->noise_value = (float)((osc->noise_seed >> 16) & 0x7FFF) / 16384.0f - 1.0f;
    return osc->noise_value;
}

static inline float wave_value(int waveform, float duty, float x)
{
    if (waveform == WAVE_PULSE)
        return x < duty ? 1.0f : -1.0f;
    if (waveform == WAVE_TRIANGLE) {
        // x < 0.5 exactly when the rising side is the lower: a minimum, no branch
        float rising = 4.0f * x - 1.0f;
        float falling = 3.0f - 4.0f * x;
        return rising < falling ? rising : falling;
    }
    return 2.0f * x - 1.0f;
}

float oscillator_sample(Oscillator *osc)
{
    if (!osc->sounding)
        return 0.0f;
    if (osc->elapsed >= osc->duration) {
        osc->sounding = 0;
        return 0.0f;
    }

    float t = (float)osc->elapsed / (float)osc->duration;
    float f = (float)(osc->freq_start + t * (osc->freq_end - osc->freq_start));
    if (osc->vibrato != 0.0f)
        f = f * vibrato_factor(osc->elapsed, osc->vibrato);

    float a = osc->vol_start + t * (osc->vol_end - osc->vol_start);
    // every note starts from 0 and fades out, so nothing clicks
    if (osc->elapsed < SYNTH_ATTACK_SAMPLES)
        a = a * (float)osc->elapsed / 96.0f;
    if (osc->duration - osc->elapsed < SYNTH_RELEASE_SAMPLES)
        a = a * (float)(osc->duration - osc->elapsed) / 240.0f;
    osc->elapsed += 1;

    float w;
    if (osc->waveform == WAVE_NOISE) {
        w = noise_step(osc, (int)(SYNTH_RATE / (f + 1.0f)));
    } else {
        osc->wave_phase = wrap_phase(osc->wave_phase + (double)(f / SYNTH_RATE));
        w = wave_value(osc->waveform, osc->duty, (float)osc->wave_phase);
    }
    return a * w;
}

// Phases that are whole multiples of 2^-52 below 1, and steps that are too,
// add without rounding, so the wrapped sum is the same as in fixed point:
// (phase + steps) mod 1 with 52 fraction bits. Then the phase is a running
// integer sum instead of a chain of double additions and compares.
static const double PHASE_SCALE = 0x1p52;
static const uint64_t PHASE_MASK = (1ull << 52) - 1;
static const uint64_t DOUBLE_ONE_BITS = 0x3FF0000000000000ull;

static inline double phase_of(uint64_t fixed)
{
    // 1 + fraction, exact, less the 1: exact again
    uint64_t bits = (fixed & PHASE_MASK) | DOUBLE_ONE_BITS;
    double d;
    memcpy(&d, &bits, sizeof d);
    return d - 1.0;
}

static inline uint64_t fixed_of(double step)
{
    // step * 2^52 is a whole number below 2^52: adding 2^52 leaves it as the
    // low bits of the sum
    double d = step * PHASE_SCALE + PHASE_SCALE;
    uint64_t bits;
    memcpy(&bits, &d, sizeof bits);
    return bits & PHASE_MASK;
}

// acc[i] += amp[i] * the wave at the fixed-point phases sum[i]
template <int WAVE>
static void add_tone(float *acc, const float *amp, const uint64_t *sum, int n, float duty)
{
    for (int i = 0; i < n; i++)
        acc[i] += amp[i] * wave_value(WAVE, duty, (float)phase_of(sum[i]));
}

// the same for the phases p + step, p + 2 step, ...
template <int WAVE>
static void add_steady_tone(float *acc, const float *amp, uint64_t p, uint64_t step, int n, float duty)
{
    for (int i = 0; i < n; i++) {
        p += step;
        acc[i] += amp[i] * wave_value(WAVE, duty, (float)phase_of(p));
    }
}

// Where the processor has AVX2 the run loops take eight floats at a time
// instead of four; every lane does the same float arithmetic in the same
// order (AVX2 brings no fused multiply-add), so the samples are the same.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define SYNTH_WIDE __attribute__((target_clones("avx2", "default")))
#else
#define SYNTH_WIDE
#endif

// Adds run (at most SYNTH_MIX_BLOCK) samples to acc, the same results as one
// oscillator_sample per sample. A sample's envelope and pitch depend only on
// its place in the note, so they are worked out first in plain loops the
// compiler vectorises; only the phase and the noise go from sample to
// sample. A silent oscillator adds nothing (a zero sample cannot change the
// output).
SYNTH_WIDE static void render_run(Oscillator *osc, float *acc, int run)
{
    if (!osc->sounding)
        return;
    Oscillator o = *osc;
    const int first = o.elapsed;
    const int left = o.duration - first;
    // samples that sound; the one after them clears sounding
    const int n = run < left ? run : left > 0 ? left : 0;

    // Without a glide t * 0 adds nothing to the pitch (t is in [0, 1) here)
    // but may turn -0 into 0: a pitch without glide or vibrato is worked out once.
    const double freq_span = o.freq_end - o.freq_start;
    const bool glide = !(freq_span == 0.0 && first >= 0);
    const bool steady = !glide && o.vibrato == 0.0f;
    const float steady_f = (float)(o.freq_start + 0.0);

    float t[SYNTH_MIX_BLOCK];  // kept for a glide only
    float amp[SYNTH_MIX_BLOCK];
    const float duration = (float)o.duration;
    const float vol_span = o.vol_end - o.vol_start;
    if (glide) {
        for (int i = 0; i < n; i++) {
            t[i] = (float)(first + i) / duration;
            amp[i] = o.vol_start + t[i] * vol_span;
        }
    } else {
        for (int i = 0; i < n; i++)
            amp[i] = o.vol_start + (float)(first + i) / duration * vol_span;
    }
    const int attack_end = SYNTH_ATTACK_SAMPLES - first < n ? SYNTH_ATTACK_SAMPLES - first : n;
    for (int i = 0; i < attack_end; i++)
        amp[i] = amp[i] * (float)(first + i) / 96.0f;
    // release where duration - elapsed < 240, after the attack as in a single sample
    const int release_start = left - (SYNTH_RELEASE_SAMPLES - 1) > 0 ? left - (SYNTH_RELEASE_SAMPLES - 1) : 0;
    for (int i = release_start; i < n; i++)
        amp[i] = amp[i] * (float)(left - i) / 240.0f;

    float f[SYNTH_MIX_BLOCK];
    const int pitches = steady ? 1 : n;
    if (glide) {
        for (int i = 0; i < n; i++)
            f[i] = (float)(o.freq_start + t[i] * freq_span);
    } else {
        for (int i = 0; i < pitches; i++)
            f[i] = steady_f;
    }
    if (o.vibrato != 0.0f) {
        if (o.vibrato == SYNTH_VIBRATO_DEPTH && first >= 0 && first + n <= SYNTH_VIBRATO_TABLE) {
            for (; vibrato_filled < first + n; vibrato_filled++)
                vibrato_factors[vibrato_filled] = vibrato_factor(vibrato_filled, SYNTH_VIBRATO_DEPTH);
            for (int i = 0; i < n; i++)
                f[i] = f[i] * vibrato_factors[first + i];
        } else {
            for (int i = 0; i < n; i++)
                f[i] = f[i] * vibrato_factor(first + i, o.vibrato);
        }
    }

    if (o.waveform == WAVE_NOISE) {
        int hold[SYNTH_MIX_BLOCK];
        for (int i = 0; i < pitches; i++)
            hold[i] = (int)(SYNTH_RATE / (f[i] + 1.0f));
        for (int i = 0; i < n; i++)
            acc[i] += amp[i] * noise_step(&o, hold[steady ? 0 : i]);
    } else if (n > 0) {
        float q[SYNTH_MIX_BLOCK];
        for (int i = 0; i < pitches; i++)
            q[i] = f[i] / SYNTH_RATE;
        double phase = o.wave_phase;
        const double scaled = phase * PHASE_SCALE;
        const bool exact = phase >= 0.0 && phase <= 1.0 && (double)(uint64_t)scaled == scaled;
        // a float step from 2^-29 up is a multiple of 2^-52
        int coarse = 0;
        for (int i = 0; i < pitches; i++)
            coarse |= (q[i] != 0.0f) & !((q[i] >= 0x1p-29f) & (q[i] < 1.0f));
        if (exact && !coarse) {
            uint64_t p = (uint64_t)scaled;
            if (steady) {
                const uint64_t step = fixed_of((double)q[0]);
                if (o.waveform == WAVE_PULSE)
                    add_steady_tone<WAVE_PULSE>(acc, amp, p, step, n, o.duty);
                else if (o.waveform == WAVE_TRIANGLE)
                    add_steady_tone<WAVE_TRIANGLE>(acc, amp, p, step, n, o.duty);
                else
                    add_steady_tone<WAVE_SAW>(acc, amp, p, step, n, o.duty);
                p += step * (uint64_t)n;
            } else {
                uint64_t sum[SYNTH_MIX_BLOCK];
                for (int i = 0; i < n; i++) {
                    p += fixed_of((double)q[i]);
                    sum[i] = p;
                }
                if (o.waveform == WAVE_PULSE)
                    add_tone<WAVE_PULSE>(acc, amp, sum, n, o.duty);
                else if (o.waveform == WAVE_TRIANGLE)
                    add_tone<WAVE_TRIANGLE>(acc, amp, sum, n, o.duty);
                else
                    add_tone<WAVE_SAW>(acc, amp, sum, n, o.duty);
            }
            o.wave_phase = phase_of(p);
        } else {
            for (int i = 0; i < n; i++) {
                phase = wrap_phase(phase + (double)q[steady ? 0 : i]);
                acc[i] += amp[i] * wave_value(o.waveform, o.duty, (float)phase);
            }
            o.wave_phase = phase;
        }
    }
    o.elapsed = first + n;
    if (n < run)
        o.sounding = 0;
    *osc = o;
}

static const int NOTE_SEMITONES[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g

static int is_digit(char c) { return c >= '0' && c <= '9'; }

void read_next_note(MusicVoice *voice, const VoiceDef *def)
{
    const char *text = def->notes ? def->notes : "";
    Oscillator *osc = &voice->osc;
    int wraps = 0;

    for (;;) {
        while (text[voice->cursor] == ' ')
            voice->cursor++;
        if (text[voice->cursor] == '\0') {
            voice->cursor = 0;
            while (text[voice->cursor] == ' ')
                voice->cursor++;
            // an empty text, or a whole pass without one playable token
            if (text[voice->cursor] == '\0' || ++wraps > 1) {
                voice->countdown = SYNTH_IDLE_COUNTDOWN;
                return;
            }
        }

        // a longer token is cut here; its rest is read as the next token
        char token[SYNTH_TOKEN_MAX + 1];
        int n = 0;
        while (n < SYNTH_TOKEN_MAX && text[voice->cursor] != ' ' && text[voice->cursor] != '\0')
            token[n++] = text[voice->cursor++];
        token[n] = '\0';

        int length = 1;
        for (int i = 0; i < n; i++) {
            if (token[i] != '/')
                continue;
            token[i] = '\0';
            length = 0;
            // nonsense digits must neither overflow the length nor the countdown
            for (int k = i + 1; is_digit(token[k]) && length < 100000; k++)
                length = length * 10 + (token[k] - '0');
            break;
        }
        double samples = length * mixer.samples_per_unit;
        voice->countdown = samples < 2147483647.0 ? (int)samples : 2147483647;
        osc->duration = voice->countdown;
        osc->elapsed = 0;

        if (token[0] == 'r') {
            osc->sounding = 0;
            return;
        }

        if (def->waveform == WAVE_NOISE) {
            osc->sounding = 1;
            osc->waveform = WAVE_NOISE;
            osc->vol_end = 0.0f;
            if (token[0] == 'k') {
                osc->duration = 5760;
                osc->freq_start = 220.0;
                osc->freq_end = 40.0;
                osc->vol_start = 1.6f * def->volume;
            } else if (token[0] == 's') {
                osc->duration = 4800;
                osc->freq_start = 3000.0;
                osc->freq_end = 1500.0;
                osc->vol_start = 1.1f * def->volume;
            } else {
                osc->duration = 1680;
                osc->freq_start = 9000.0;
                osc->freq_end = 9000.0;
                osc->vol_start = 0.45f * def->volume;
            }
            return;
        }

        char letter = token[0];
        if (letter >= 'A' && letter <= 'G')
            letter = (char)(letter - 'A' + 'a');
        if (letter < 'a' || letter > 'g')
            continue;  // not a note: the next token plays in this same sample

        int semitone = NOTE_SEMITONES[letter - 'a'];
        const char *digits = token + 1;
        if (token[1] == '#') {
            semitone += 1;
            digits = token + 2;
        } else if (token[1] == 'b' && is_digit(token[2])) {
            semitone -= 1;
            digits = token + 2;
        }
        long octave = strtol(digits, nullptr, 10);
        // beyond these the pitch would overflow to infinity and the mix to NaN
        if (octave < -SYNTH_OCTAVE_LIMIT)
            octave = -SYNTH_OCTAVE_LIMIT;
        if (octave > SYNTH_OCTAVE_LIMIT)
            octave = SYNTH_OCTAVE_LIMIT;
        long steps = semitone + 12 * octave - 57;
        double pitch = 440.0 * exp2((double)steps / 12.0);

        osc->sounding = 1;
        osc->waveform = def->waveform;
        osc->freq_start = pitch;
        osc->freq_end = pitch;
        osc->duty = def->duty;
        osc->vol_start = def->volume;
        osc->vol_end = 0.55f * def->volume;
        osc->vibrato = length >= 6 ? SYNTH_VIBRATO_DEPTH : 0.0f;
        return;
    }
}

void load_effect_segment(EffectSlot *slot)
{
    const EffectSegment *seg = &slot->effect->segments[slot->segment];
    Oscillator *osc = &slot->osc;
    osc->sounding = 1;
    osc->waveform = seg->waveform;
    osc->freq_start = seg->freq_start;
    osc->freq_end = seg->freq_end;
    osc->duty = seg->duty;
    osc->vol_start = seg->volume;
    osc->vol_end = 0.7f * seg->volume;
    osc->duration = (int)(seg->length_ms * SYNTH_RATE / 1000.0f);
    osc->elapsed = 0;
    osc->vibrato = 0.0f;
    slot->countdown = osc->duration;
}

SYNTH_WIDE void mix_audio(int16_t *out, int count)
{
    if (count <= 0)
        return;
    // nobody else touches the state while we mix: SDL holds the device lock
    // around the callback, and the headless modes run on one thread
    const MusicTrack *track = mixer.current_track >= 0 ? &music_tracks[mixer.current_track] : nullptr;
    float music[SYNTH_MIX_BLOCK];
    float effects[SYNTH_MIX_BLOCK];

    for (int start = 0; start < count; start += SYNTH_MIX_BLOCK) {
        int n = count - start < SYNTH_MIX_BLOCK ? count - start : SYNTH_MIX_BLOCK;
        for (int i = 0; i < n; i++) {
            music[i] = 0.0f;
            effects[i] = 0.0f;
        }

        if (track) {
            for (int v = 0; v < SYNTH_MUSIC_VOICES; v++) {
                MusicVoice *voice = &mixer.music_voices[v];
                const VoiceDef *def = &track->voices[v];
                for (int i = 0; i < n;) {
                    voice->countdown -= 1;
                    if (voice->countdown <= 0)
                        read_next_note(voice, def);
                    // this sample and the next countdown - 1 read no note
                    int run = voice->countdown < n - i ? voice->countdown : n - i;
                    if (run < 1)
                        run = 1;
                    render_run(&voice->osc, music + i, run);
                    voice->countdown -= run - 1;
                    i += run;
                }
            }
        }

        for (int s = 0; s < SYNTH_EFFECT_SLOTS; s++) {
            EffectSlot *slot = &mixer.effect_slots[s];
            for (int i = 0; i < n && slot->effect;) {
                int run = slot->countdown < n - i ? slot->countdown : n - i;
                if (run < 1)
                    run = 1;
                render_run(&slot->osc, effects + i, run);
                slot->countdown -= run;
                i += run;
                if (slot->countdown <= 0) {
                    slot->segment += 1;
                    if (slot->segment >= slot->effect->segment_count)
                        slot->effect = nullptr;
                    else
                        load_effect_segment(slot);
                }
            }
        }

        const float music_volume = mixer.music_volume;
        const float effect_volume = mixer.effect_volume;
        int16_t *to = out + start;
        // two loops: with the scaling in the same loop the compiler would
        // branch around it instead of vectorising the clamp
        for (int i = 0; i < n; i++) {
            float v = music[i] * music_volume * 0.6f + effects[i] * effect_volume * 0.7f;
            v = v > 1.0f ? 1.0f : v;
            music[i] = v < -1.0f ? -1.0f : v;
        }
        for (int i = 0; i < n; i++)
            to[i] = (int16_t)(int)(music[i] * 30000.0f);
    }
}

void audio_callback(void *, uint8_t *stream, int len)
{
    mix_audio((int16_t *)stream, len / 2);
}

void open_audio(void)
{
    SDL_AudioSpec desired;
    SDL_AudioSpec obtained;
    SDL_zero(desired);
    SDL_zero(obtained);
    desired.freq = AUDIO_RATE;
    desired.format = AUDIO_S16SYS;
    desired.channels = 1;
    desired.samples = 1024;
    desired.callback = audio_callback;
    desired.userdata = nullptr;
    // no allowed changes: SDL converts if the hardware differs
    audio_device = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, 0);
    if (audio_device != 0)
        SDL_PauseAudioDevice(audio_device, 0);
}

// The only ways the game changes what the mixer plays. Each takes the device
// lock so the audio thread never mixes a half-set voice or slot; without a
// device everything runs on one thread.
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
        mixer.current_track = -1;
    } else if ((int)n != mixer.current_track) {
        mixer.current_track = (int)n;
        set_note_tempo(music_tracks[n].tempo);
        memset(mixer.music_voices, 0, sizeof(mixer.music_voices));
        for (int v = 0; v < SYNTH_MUSIC_VOICES; v++)
            mixer.music_voices[v].osc.noise_seed = 12345u + (uint32_t)v;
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
        if (!mixer.effect_slots[s].effect) {
            chosen = s;
            break;
        }
    }
    if (chosen < 0) {
        // all busy: take the one closest to the end of its segment
        chosen = 0;
        for (int s = 1; s < SYNTH_EFFECT_SLOTS; s++)
            if (mixer.effect_slots[s].countdown < mixer.effect_slots[chosen].countdown)
                chosen = s;
    }
    EffectSlot *slot = &mixer.effect_slots[chosen];
    slot->effect = &sound_effects[n];
    slot->segment = 0;
    load_effect_segment(slot);
    unlock_audio();
}

void set_volumes(int music_percent, int effect_percent)
{
    lock_audio();
    mixer.music_volume = (float)music_percent / 100.0f;
    mixer.effect_volume = (float)effect_percent / 100.0f;
    unlock_audio();
}
