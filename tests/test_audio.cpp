// The synthesiser: oscillator envelope and waveforms, the note reader and
// the mixer, including the mixer's run-at-a-time fast paths against mixing
// one sample at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/audio.h"
#include "audio/synth.h"
#include "tests/audio_support.h"

namespace {

class AudioSynth : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_audio_state();
        set_note_tempo(120);  // the note lengths the cases count in
    }
    void TearDown() override { reset_audio_state(); }

    // one music voice as the mixer steps it: count down, read, sample
    static float step_voice(MusicVoice *voice, const VoiceDef *def)
    {
        voice->countdown -= 1;
        if (voice->countdown <= 0)
            read_next_note(voice, def);
        return oscillator_sample(&voice->osc);
    }

    // a fresh voice that has read the text's first note
    static MusicVoice first_note(const VoiceDef &def)
    {
        MusicVoice voice = {};
        read_next_note(&voice, &def);
        return voice;
    }

    static std::vector<float> play_note(const VoiceDef &def, int samples)
    {
        MusicVoice voice = first_note(def);
        std::vector<float> out(samples);
        for (int i = 0; i < samples; i++)
            out[i] = oscillator_sample(&voice.osc);
        return out;
    }
};

TEST_F(AudioSynth, LengthOneNoteAt120BpmHasAttackRampAndRelease)
{
    // a duty above 1 keeps the pulse at +1, so the samples are the envelope
    VoiceDef def = {WAVE_PULSE, 2.0f, 0.5f, "a4 "};
    MusicVoice voice = first_note(def);
    ASSERT_EQ(voice.countdown, 6000);
    ASSERT_EQ(voice.osc.duration, 6000);

    std::vector<float> s(6001);
    for (int i = 0; i < 6001; i++)
        s[i] = oscillator_sample(&voice.osc);

    // without attack and release the volume falls linearly to 0.55 of itself
    auto ramp = [](int e) { return 0.5 - 0.5 * 0.45 * e / 6000.0; };
    EXPECT_EQ(s[0], 0.0f);
    EXPECT_NEAR(s[1], ramp(1) / 96, 1e-6);
    EXPECT_NEAR(s[48], ramp(48) * 48 / 96, 1e-6);
    EXPECT_NEAR(s[95], ramp(95) * 95 / 96, 1e-6);
    EXPECT_NEAR(s[96], ramp(96), 1e-6);
    EXPECT_NEAR(s[3000], ramp(3000), 1e-6);
    EXPECT_NEAR(s[5760], ramp(5760), 1e-6);
    EXPECT_NEAR(s[5880], ramp(5880) * 120 / 240, 1e-6);
    EXPECT_NEAR(s[5999], ramp(5999) / 240, 1e-6);
    EXPECT_EQ(s[6000], 0.0f);
    EXPECT_EQ(voice.osc.sounding, 0);

    for (int i = 1; i < 96; i++)
        EXPECT_GT(s[i], s[i - 1]) << "attack at " << i;
    for (int i = 97; i < 6000; i++)
        EXPECT_LT(s[i], s[i - 1]) << "ramp or release at " << i;
}

TEST_F(AudioSynth, PulseA4WithQuarterDutyIs440HzAndHighForAQuarter)
{
    VoiceDef def = {WAVE_PULSE, 0.25f, 0.2f, "a4/5 "};
    std::vector<float> s = play_note(def, 30000);

    // the phase moves before the first sample: 440/48000 per sample
    for (int i = 1; i <= 26; i++)
        EXPECT_GT(s[i], 0.0f) << i;
    for (int i = 27; i <= 108; i++)
        EXPECT_LT(s[i], 0.0f) << i;
    EXPECT_GT(s[109], 0.0f);

    int high = 0, rises = 0;
    const int from = 96, to = 29760;
    for (int i = from; i < to; i++) {
        high += s[i] > 0.0f;
        rises += s[i] > 0.0f && s[i - 1] < 0.0f;
    }
    EXPECT_NEAR((double)high / (to - from), 0.25, 0.005);
    double periods = (to - from) * 440.0 / 48000.0;
    EXPECT_NEAR(rises, periods, 1.0);
}

TEST_F(AudioSynth, WaveformsOverOnePeriod)
{
    // 375 Hz: exactly 128 samples a period, so the phase lands on k/128
    struct Case {
        int waveform;
        float at_quarter, at_half, at_three_quarters;
    } cases[] = {
        {WAVE_PULSE, 1.0f, 1.0f, -1.0f},     // duty 0.6
        {WAVE_TRIANGLE, 0.0f, 1.0f, 0.0f},   // 4x - 1, then 3 - 4x
        {WAVE_SAW, -0.5f, 0.0f, 0.5f},       // 2x - 1
        {7, -0.5f, 0.0f, 0.5f},              // any other value is a saw
    };
    for (const Case &c : cases) {
        Oscillator osc = {};
        osc.sounding = 1;
        osc.waveform = c.waveform;
        osc.freq_start = osc.freq_end = 375.0;
        osc.duty = 0.6f;
        osc.vol_start = osc.vol_end = 1.0f;
        osc.duration = 100000;
        osc.elapsed = 1000;  // past the attack
        std::vector<float> s(129);
        for (int i = 0; i < 129; i++)
            s[i] = oscillator_sample(&osc);
        // sample i sits at phase (i + 1) / 128
        EXPECT_NEAR(s[31], c.at_quarter, 1e-5) << c.waveform;
        EXPECT_NEAR(s[63], c.at_half, 1e-5) << c.waveform;
        EXPECT_NEAR(s[95], c.at_three_quarters, 1e-5) << c.waveform;
    }
}

TEST_F(AudioSynth, VibratoStartsAtSixUnits)
{
    VoiceDef short_def = {WAVE_TRIANGLE, 0.5f, 0.4f, "a4/5 "};
    VoiceDef long_def = {WAVE_TRIANGLE, 0.5f, 0.4f, "a4/6 "};
    MusicVoice plain = {}, wobbly = {};
    read_next_note(&plain, &short_def);
    read_next_note(&wobbly, &long_def);
    EXPECT_EQ(plain.osc.vibrato, 0.0f);
    EXPECT_EQ(wobbly.osc.vibrato, 0.12f);

    // 5.5 Hz at 0.12 semitones: the first half period of the wobble runs
    // sharp and leaves the phase about 0.18 of a cycle ahead; a whole period
    // brings it back level
    auto lead = [&]() {
        double d = wobbly.osc.wave_phase - plain.osc.wave_phase;
        return d - floor(d + 0.5);
    };
    for (int i = 0; i < 4364; i++) {
        oscillator_sample(&plain.osc);
        oscillator_sample(&wobbly.osc);
    }
    EXPECT_NEAR(lead(), 0.1765, 0.01);
    for (int i = 4364; i < 8727; i++) {
        oscillator_sample(&plain.osc);
        oscillator_sample(&wobbly.osc);
    }
    EXPECT_NEAR(lead(), 0.0, 0.01);
}

TEST_F(AudioSynth, RestSilencesTheVoiceAndKeepsThePhase)
{
    VoiceDef def = {WAVE_PULSE, 0.5f, 0.2f, "a4/1 r/2 c5/1 "};
    MusicVoice voice = {};
    for (int i = 0; i < 6000; i++)
        step_voice(&voice, &def);
    double phase_after_a4 = voice.osc.wave_phase;
    ASSERT_GT(phase_after_a4, 0.0);

    for (int i = 6000; i < 18000; i++) {
        EXPECT_EQ(step_voice(&voice, &def), 0.0f) << i;
        EXPECT_EQ(voice.osc.wave_phase, phase_after_a4) << i;
    }
    EXPECT_EQ(step_voice(&voice, &def), 0.0f);  // c5 starts from zero volume
    EXPECT_NEAR(voice.osc.freq_start, 523.2511, 1e-3);
    double expected = phase_after_a4 + (double)((float)voice.osc.freq_start / 48000.0f);
    EXPECT_EQ(voice.osc.wave_phase, expected - floor(expected));
}

// The kit: a kick that drops from low and rings longest, a snare that falls
// from higher up, a steady hat, highest and shortest, the loudest the kick;
// any other letter plays the hat. Each dies away within its token.
TEST_F(AudioSynth, DrumTokens)
{
    auto hit = [](const char *text) {
        VoiceDef def = {WAVE_NOISE, 0.0f, 0.2f, text};
        MusicVoice voice = {};
        voice.osc.noise_seed = 777;
        read_next_note(&voice, &def);
        EXPECT_EQ(voice.countdown, 24000) << text;  // a quarter at 120 bpm, whatever the drum
        EXPECT_EQ(voice.osc.waveform, WAVE_NOISE) << text;
        EXPECT_EQ(voice.osc.noise_seed, 777u) << text << ": the voice's noise runs on";
        EXPECT_EQ(voice.osc.sounding, 1) << text;
        EXPECT_LT(voice.osc.duration, voice.countdown) << text;
        EXPECT_EQ(voice.osc.vol_end, 0.0f) << text;
        return voice.osc;
    };
    const Oscillator kick = hit("k/4 "), snare = hit("s/4 "), hat = hit("h/4 ");
    EXPECT_GT(kick.duration, snare.duration);
    EXPECT_GT(snare.duration, hat.duration);
    EXPECT_LT(kick.freq_start, snare.freq_start);
    EXPECT_LT(snare.freq_start, hat.freq_start);
    EXPECT_LT(kick.freq_end, kick.freq_start);
    EXPECT_LT(snare.freq_end, snare.freq_start);
    EXPECT_EQ(hat.freq_end, hat.freq_start);
    EXPECT_GT(kick.vol_start, snare.vol_start);
    EXPECT_GT(snare.vol_start, hat.vol_start);
    EXPECT_GT(kick.vol_start, 0.2f) << "a kick stands above its voice's volume";
    for (const char *other : {"x/4 ", "K/4 "}) {
        Oscillator o = hit(other);
        EXPECT_EQ(o.duration, hat.duration) << other;
        EXPECT_EQ(o.freq_start, hat.freq_start) << other;
        EXPECT_EQ(o.vol_start, hat.vol_start) << other;
    }

    // a rest is a rest in a drum voice too
    VoiceDef def = {WAVE_NOISE, 0.0f, 0.2f, "r/4 "};
    MusicVoice voice = {};
    voice.osc.sounding = 1;
    read_next_note(&voice, &def);
    EXPECT_EQ(voice.osc.sounding, 0);
    EXPECT_EQ(voice.countdown, 24000);
}

TEST_F(AudioSynth, HiHatNoiseHoldsEachValueFiveSamples)
{
    VoiceDef def = {WAVE_NOISE, 0.0f, 0.2f, "h/4 "};
    MusicVoice voice = {};
    voice.osc.noise_seed = 12348;
    read_next_note(&voice, &def);
    for (int i = 0; i < 100; i++)
        oscillator_sample(&voice.osc);
    // truncate(48000 / 9001) = 5
    uint32_t seed = voice.osc.noise_seed;
    float held = voice.osc.noise_value;
    int changes = 0;
    for (int i = 0; i < 1000; i++) {
        oscillator_sample(&voice.osc);
        if (voice.osc.noise_seed != seed) {
            changes++;
            seed = voice.osc.noise_seed;
            EXPECT_GE(voice.osc.noise_value, -1.0f);
            EXPECT_LT(voice.osc.noise_value, 1.0f);
            held = voice.osc.noise_value;
        }
        EXPECT_EQ(voice.osc.noise_value, held);
    }
    EXPECT_EQ(changes, 200);
}

TEST_F(AudioSynth, NoteTokens)
{
    struct Case {
        const char *text;
        double freq;
        int countdown;
    } cases[] = {
        {"a4 ", 440.0, 6000},
        {"c4 ", 261.6256, 6000},
        {"bb4/2 ", 466.1638, 12000},
        {"d#6/1 ", 1244.5079, 6000},
        {"a#4/3 ", 466.1638, 18000},
        {"G2/4 ", 97.9989, 24000},
        {"eb ", 20.6017, 6000},    // no digit after the b: e natural, octave 0
        {"bb ", 30.8677, 6000},    // b0
        {"c# ", 17.3239, 6000},    // no digits: octave 0
        {"c-1 ", 8.1758, 6000},    // octaves are read as strtol reads them
        {"e+5 ", 659.2551, 6000},
        {"a4/ ", 440.0, 0},        // '/' without digits: length 0
        {"a4/x3 ", 440.0, 0},
        {"a4/12abc ", 440.0, 72000},
    };
    for (const Case &c : cases) {
        VoiceDef def = {WAVE_PULSE, 0.25f, 0.2f, c.text};
        MusicVoice voice = first_note(def);
        EXPECT_NEAR(voice.osc.freq_start, c.freq, 1e-3) << c.text;
        EXPECT_EQ(voice.osc.freq_end, voice.osc.freq_start) << c.text;
        EXPECT_EQ(voice.countdown, c.countdown) << c.text;
        EXPECT_EQ(voice.osc.duration, c.countdown) << c.text;
        EXPECT_EQ(voice.osc.vol_start, 0.2f) << c.text;
        EXPECT_EQ(voice.osc.vol_end, 0.55f * 0.2f) << c.text;
        EXPECT_EQ(voice.osc.duty, 0.25f) << c.text;
    }
}

TEST_F(AudioSynth, NonNoteTokensAreSkippedInTheSameRead)
{
    VoiceDef def = {WAVE_TRIANGLE, 0.5f, 0.4f, "h/4 x R/2 c4/2 "};
    MusicVoice voice = first_note(def);
    EXPECT_NEAR(voice.osc.freq_start, 261.6256, 1e-3);
    EXPECT_EQ(voice.countdown, 12000);
    EXPECT_EQ(voice.osc.sounding, 1);
    EXPECT_EQ(voice.cursor, (int)strlen("h/4 x R/2 c4/2"));
}

TEST_F(AudioSynth, OverlongTokensAreCutAfterFifteenCharacters)
{
    // "c4/1xxxxxxxxxxx" is fifteen characters; "d5/2" is the next token
    VoiceDef def = {WAVE_PULSE, 0.25f, 0.2f, "c4/1xxxxxxxxxxxd5/2 a4/2xxxxxxxxxxxxxxx e4 "};
    MusicVoice voice = {};
    const double expected[][2] = {{261.6256, 6000}, {587.3295, 12000}, {440.0, 12000}, {329.6276, 6000}};
    for (const auto &e : expected) {
        read_next_note(&voice, &def);
        EXPECT_NEAR(voice.osc.freq_start, e[0], 1e-3);
        EXPECT_EQ(voice.countdown, (int)e[1]);
    }
}

TEST_F(AudioSynth, AbsurdLengthHoldsTheNoteInsteadOfWrappingNegative)
{
    // 999999 units of 6000 samples do not fit an int
    VoiceDef def = {WAVE_PULSE, 0.25f, 0.2f, "c4/99999999999 "};
    MusicVoice voice = first_note(def);
    EXPECT_EQ(voice.countdown, 2147483647);
    EXPECT_EQ(voice.osc.duration, 2147483647);
    for (int i = 0; i < 100; i++)
        step_voice(&voice, &def);
    EXPECT_EQ(voice.osc.elapsed, 100);
    EXPECT_EQ(voice.countdown, 2147483647 - 100);
}

TEST_F(AudioSynth, TextLoopsAndEmptyTextWaitsForever)
{
    VoiceDef def = {WAVE_PULSE, 0.25f, 0.2f, "c4 d4 "};
    MusicVoice voice = {};
    const double expected[] = {261.6256, 293.6648, 261.6256, 293.6648};
    for (double f : expected) {
        read_next_note(&voice, &def);
        EXPECT_NEAR(voice.osc.freq_start, f, 1e-3);
    }

    for (const char *text : {"", "   ", "h x y "}) {
        VoiceDef empty = {WAVE_PULSE, 0.25f, 0.2f, text};
        MusicVoice idle = {};
        idle.osc.sounding = 1;
        idle.osc.freq_start = 123.0;
        read_next_note(&idle, &empty);
        EXPECT_EQ(idle.countdown, 1073741824) << '"' << text << '"';
        EXPECT_EQ(idle.osc.sounding, 1) << '"' << text << '"';
        EXPECT_EQ(idle.osc.freq_start, 123.0) << '"' << text << '"';
    }
}

TEST_F(AudioSynth, MixWithoutMusicOrEffectsWritesZeros)
{
    std::vector<int16_t> out(3000, 0x5555);
    mix_audio(out.data(), 0);
    mix_audio(out.data(), -5);
    for (int16_t v : out)
        ASSERT_EQ(v, 0x5555);
    mix_audio(out.data(), 2999);
    for (int i = 0; i < 2999; i++)
        ASSERT_EQ(out[i], 0) << i;
    EXPECT_EQ(out[2999], 0x5555);
}

// However loud, the output stops at +-30000: a pulse effect at a hundred
// times full volume is a square wave of exactly that height.
TEST_F(AudioSynth, OutputClipsAtThirtyThousand)
{
    set_volumes(0, 10000);
    play_sound(SOUND_ALARM);
    std::vector<int16_t> out(4800);
    mix_audio(out.data(), 4800);
    EXPECT_EQ(out[0], 0);
    int high = 0, low = 0;
    for (int i = 96; i < 4800; i++) {
        ASSERT_TRUE(out[i] == 30000 || out[i] == -30000) << i << ": " << out[i];
        high += out[i] > 0;
        low += out[i] < 0;
    }
    EXPECT_GT(high, 1000);
    EXPECT_GT(low, 1000);
}

// The mixer as a plain loop over oscillator_sample, one sample at a time:
// what mix_audio's runs must add up to, bit for bit.
struct SampleMixer {
    const MusicTrack *track;
    float music_volume;
    float effect_volume;
    MusicVoice voices[SYNTH_MUSIC_VOICES];
    EffectSlot slots[SYNTH_EFFECT_SLOTS];

    SampleMixer(int t, int music_percent, int effect_percent)
        : track(&music_tracks[t]), music_volume((float)music_percent / 100.0f),
          effect_volume((float)effect_percent / 100.0f), voices(), slots()
    {
        for (int v = 0; v < SYNTH_MUSIC_VOICES; v++)
            voices[v].osc.noise_seed = 12345u + (uint32_t)v;
    }

    void play(int id)
    {
        int chosen = -1;
        for (int s = 0; s < SYNTH_EFFECT_SLOTS && chosen < 0; s++)
            if (!slots[s].effect)
                chosen = s;
        if (chosen < 0) {
            chosen = 0;
            for (int s = 1; s < SYNTH_EFFECT_SLOTS; s++)
                if (slots[s].countdown < slots[chosen].countdown)
                    chosen = s;
        }
        slots[chosen].effect = &sound_effects[id];
        slots[chosen].segment = 0;
        load_effect_segment(&slots[chosen]);
    }

    int16_t sample()
    {
        float music = 0.0f;
        for (int v = 0; v < SYNTH_MUSIC_VOICES; v++) {
            voices[v].countdown -= 1;
            if (voices[v].countdown <= 0)
                read_next_note(&voices[v], &track->voices[v]);
            music += oscillator_sample(&voices[v].osc);
        }
        float effects = 0.0f;
        for (EffectSlot &slot : slots) {
            if (!slot.effect)
                continue;
            effects += oscillator_sample(&slot.osc);
            if (--slot.countdown <= 0) {
                if (++slot.segment >= slot.effect->segment_count)
                    slot.effect = nullptr;
                else
                    load_effect_segment(&slot);
            }
        }
        float v = music * music_volume * 0.6f + effects * effect_volume * 0.7f;
        v = v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : v;
        return (int16_t)(int)(v * 30000.0f);
    }
};

// Every track under bursts of every effect (glides, steady tones, noise,
// steals of busy slots), long enough for vibrato notes and whole loops.
TEST_F(AudioSynth, MixIsTheSumOfOneOscillatorSampleAtATime)
{
    const int effects[] = {3, 11, 10, 2, 4, 1, 0, 5, 6, 7, 8, 9};
    for (int track = 0; track < MUSIC_TRACK_COUNT; track++) {
        reset_audio_state();
        play_music(track);
        set_volumes(80, 100);
        SampleMixer model(track, 80, 100);
        std::vector<int16_t> out(4800);
        for (int round = 0; round < 80; round++) {
            if (round % 4 < 2 || round % 16 == 7) {
                int id = effects[(round + track) % 12];
                play_sound(id);
                model.play(id);
            }
            mix_audio(out.data(), (int)out.size());
            for (size_t i = 0; i < out.size(); i++)
                ASSERT_EQ(out[i], model.sample()) << "track " << track << " round " << round << " sample " << i;
        }
    }
}

// The mixer works in runs and blocks of 1024; whatever buffer sizes the
// device asks for, the sound is the one a mix of one sample at a time makes.
// The effects include glides, steady tones, noise and steals.
TEST_F(AudioSynth, MixDoesNotDependOnTheBufferSizes)
{
    const int sizes[] = {7, 1023, 1024, 1025, 800, 4096, 1};
    const int effects[] = {3, 11, 10, 2, 4, 1, 0, 5, 6, 7, 8, 9};
    for (int track = 0; track < MUSIC_TRACK_COUNT; track++) {
        std::vector<int16_t> runs[2];
        for (int one_at_a_time = 0; one_at_a_time < 2; one_at_a_time++) {
            reset_audio_state();
            play_music(track);
            set_volumes(track == 2 ? 0 : 80, 100);
            std::vector<int16_t> &out = runs[one_at_a_time];
            for (int round = 0; round < 160; round++) {
                if (round % 3 == 0)
                    play_sound(effects[(round / 3 + track) % 12]);
                int n = sizes[(round + track) % 7];
                size_t at = out.size();
                out.resize(at + (size_t)n);
                if (one_at_a_time) {
                    for (int i = 0; i < n; i++)
                        mix_audio(&out[at + (size_t)i], 1);
                } else {
                    mix_audio(&out[at], n);
                }
            }
        }
        ASSERT_EQ(runs[0].size(), runs[1].size());
        for (size_t i = 0; i < runs[0].size(); i++)
            ASSERT_EQ(runs[0][i], runs[1][i]) << "track " << track << " sample " << i;
    }
}

}  // namespace
