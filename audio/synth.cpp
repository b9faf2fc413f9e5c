// synth.cpp -- oscillators, the note reader, the mixer and the audio device.
#include "audio/audio.h"
#include "audio/synth.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>

uint32_t audio_device = 0;
int current_track = -1;
double samples_per_unit = 0.0;
float music_volume = 0.8f;
float effect_volume = 1.0f;
MusicVoice music_voices[SYNTH_MUSIC_VOICES];
EffectSlot effect_slots[SYNTH_EFFECT_SLOTS];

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
        f = f * exp2f(sinf(2.0f * (float)osc->elapsed * 3.14159f * 5.5f / 48000.0f) * osc->vibrato / 12.0f);

    float a = osc->vol_start + t * (osc->vol_end - osc->vol_start);
    // every note starts from 0 and fades out, so nothing clicks
    if (osc->elapsed < SYNTH_ATTACK_SAMPLES)
        a = a * (float)osc->elapsed / 96.0f;
    if (osc->duration - osc->elapsed < SYNTH_RELEASE_SAMPLES)
        a = a * (float)(osc->duration - osc->elapsed) / 240.0f;
    osc->elapsed += 1;

    float w;
    if (osc->waveform == WAVE_NOISE) {
        // the frequency only sets how often a new random value is drawn
        osc->noise_count += 1;
        if (osc->noise_count < (int)(48000.0f / (f + 1.0f))) {
            w = osc->noise_value;
        } else {
            osc->noise_count = 0;
            osc->noise_seed = osc->noise_seed * 1103515245u + 12345u;
            w = (float)((osc->noise_seed >> 16) & 0x7FFF) / 16384.0f - 1.0f;
            osc->noise_value = w;
        }
    } else {
        double phase = osc->wave_phase + (double)(f / 48000.0f);
        osc->wave_phase = phase - floor(phase);
        float x = (float)osc->wave_phase;
        if (osc->waveform == WAVE_PULSE)
            w = x < osc->duty ? 1.0f : -1.0f;
        else if (osc->waveform == WAVE_TRIANGLE)
            w = x < 0.5f ? 4.0f * x - 1.0f : 3.0f - 4.0f * x;
        else
            w = 2.0f * x - 1.0f;
    }
    return a * w;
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
            // capped so the duration stays an int even for nonsense digits
            for (int k = i + 1; is_digit(token[k]) && length < 100000; k++)
                length = length * 10 + (token[k] - '0');
            break;
        }
        voice->countdown = (int)(length * samples_per_unit);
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
        long steps = semitone + 12 * octave - 57;
        double pitch = 440.0 * exp2((double)steps / 12.0);

        osc->sounding = 1;
        osc->waveform = def->waveform;
        osc->freq_start = pitch;
        osc->freq_end = pitch;
        osc->duty = def->duty;
        osc->vol_start = def->volume;
        osc->vol_end = 0.55f * def->volume;
        osc->vibrato = length >= 6 ? 0.12f : 0.0f;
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
    osc->duration = (int)(seg->length_ms * 48000.0f / 1000.0f);
    osc->elapsed = 0;
    osc->vibrato = 0.0f;
    slot->countdown = osc->duration;
}

void mix_audio(int16_t *out, int count)
{
    if (count <= 0)
        return;
    // nobody else touches the state while we mix: SDL holds the device lock
    // around the callback, and the headless modes run on one thread
    const MusicTrack *track = current_track >= 0 ? &music_tracks[current_track] : nullptr;

    for (int i = 0; i < count; i++) {
        float music = 0.0f;
        if (track) {
            for (int v = 0; v < SYNTH_MUSIC_VOICES; v++) {
                MusicVoice *voice = &music_voices[v];
                voice->countdown -= 1;
                if (voice->countdown <= 0)
                    read_next_note(voice, &track->voices[v]);
                music += oscillator_sample(&voice->osc);
            }
        }

        float effects = 0.0f;
        for (int s = 0; s < SYNTH_EFFECT_SLOTS; s++) {
            EffectSlot *slot = &effect_slots[s];
            if (!slot->effect)
                continue;
            effects += oscillator_sample(&slot->osc);
            slot->countdown -= 1;
            if (slot->countdown <= 0) {
                slot->segment += 1;
                if (slot->segment >= slot->effect->segment_count)
                    slot->effect = nullptr;
                else
                    load_effect_segment(slot);
            }
        }

        float v = music * music_volume * 0.6f + effects * effect_volume * 0.7f;
        if (v > 1.0f)
            v = 1.0f;
        if (v < -1.0f)
            v = -1.0f;
        out[i] = (int16_t)(int)(v * 30000.0f);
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
    desired.freq = SAMPLE_RATE;
    desired.format = AUDIO_S16LSB;
    desired.channels = 1;
    desired.samples = 1024;
    desired.callback = audio_callback;
    desired.userdata = nullptr;
    // no allowed changes: SDL converts if the hardware differs
    audio_device = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, 0);
    if (audio_device != 0)
        SDL_PauseAudioDevice(audio_device, 0);
}
