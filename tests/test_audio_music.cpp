// The tracks and effects, the three control operations and the sound test.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "audio/audio.h"
#include "audio/synth.h"
#include "tests/audio_support.h"
#include "tests/test_support.h"

namespace {

// Checks the music and effect tables as data first, then plays them through the mixer and compares
// samples and slot state. The mixer is one state shared by the whole process, so the fixture
// resets it before and after each case, and cases with several runs also reset it between them.
// Samples are pulled by hand with no audio device, so a count of samples is an exact measure of
// time at 48000 a second. The last cases write the sound test to a raw file, in this process and
// through the game binary, and compare those files with fresh mixes and with each other.
class AudioMusic : public ::testing::Test {
protected:
    void SetUp() override { reset_audio_state(); }
    void TearDown() override { reset_audio_state(); }

    // Pulling samples is what moves the mixer's clock, so two calls in a row give consecutive
    // stretches of sound. Some cases call it just to let time pass and drop the result.
    static std::vector<int16_t> mix(int n)
    {
        std::vector<int16_t> out(n);
        mix_audio(out.data(), n);
        return out;
    }
};

struct Token {
    std::string text;
    // In units of a quarter beat, the same measure the tempo is turned into.
    int length;
};

// Splits a note text at blanks and drops empty pieces, so the closing blank adds no token. A token
// without a slash counts as one unit, as in the note reader: "d5/6 e4 " gives lengths 6 and 1.
std::vector<Token> tokens_of(const char *text)
{
    std::vector<Token> out;
    std::string all(text);
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find(' ', at);
        if (end == std::string::npos)
            end = all.size();
        if (end > at) {
            std::string t = all.substr(at, end - at);
            size_t slash = t.find('/');
            int length = slash == std::string::npos ? 1 : atoi(t.c_str() + slash + 1);
            out.push_back({t, length});
        }
        at = end + 1;
    }
    return out;
}

TEST_F(AudioMusic, EveryVoiceOfEveryTrackFillsTheTracksLoop)
{
    // The voices loop independently, so each must add up to the same number of units or they would
    // drift apart on the second pass. For the first track that is 96: 48 arpeggio notes of 2, 24
    // bass notes of 4, and six drum patterns of 16.
    struct Expect {
        int tempo, units;
        const char *melody_opening;
        int melody_notes, arpeggio_notes, bass_notes, bass_length;
        std::set<int> melody_lengths;
        const char *drum_pattern;
        int drum_repeats;
    } tracks[] = {
        {120, 96, "e6/1 d#6/1 d6/1 c#6/1 d6/1 c#6/1 c6/1 b5/1 ", 95, 48, 24, 4, {1, 2},
         "k/4 h/4 s/4 h/4 ", 6},
        {126, 128, "g5/4 r/2 d5/2 g5/4 r/2 d5/2 g5/2 d5/2 g5/2 b5/2 d6/8 ", 44, 64, 32, 4,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "k/4 h/4 s/4 h/4 ", 8},
        {112, 144, "f#4/1 b4/2 f#4/1 b4/2 d5/6 b4/6 ", 46, 72, 24, 6, {1, 2, 6, 12}, "k/6 s/6 s/6 ", 8},
        {138, 128, "b4/2 c#5/2 d5/2 e5/2 f#5/2 d5/2 f#5/4 ", 50, 64, 32, 4,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "k/4 h/4 k/4 s/4 ", 8},
        {104, 128, "c5/6 d5/2 c5/4 a4/4 a4/4 a4/2 g4/2 a4/2 bb4/2 ", 35, 64, 32, 4, {2, 3, 4, 5, 6, 7, 8},
         "k/4 s/4 ", 16},
    };
    for (int t = 0; t < 5; t++) {
        const Expect &e = tracks[t];
        const MusicTrack &track = music_tracks[t];
        SCOPED_TRACE("track " + std::to_string(t));
        EXPECT_EQ(track.tempo, e.tempo);
        EXPECT_EQ(track.voice_count, 4);

        for (int v = 0; v < 4; v++) {
            const char *text = track.voices[v].notes;
            SCOPED_TRACE("voice " + std::to_string(v));
            ASSERT_NE(text, nullptr);
            ASSERT_GT(strlen(text), 0u);
            EXPECT_EQ(text[strlen(text) - 1], ' ');
            int units = 0, notes = 0;
            for (const Token &tok : tokens_of(text)) {
                units += tok.length;
                // The reader cuts a token after fifteen characters and takes the rest as a new
                // token, which would add a stray note or change the timing.
                EXPECT_LE(tok.text.size(), 15u) << tok.text;
                EXPECT_GT(tok.length, 0) << tok.text;
                char c = tok.text[0];
                // Rests have already been added to the units, since they take up time, but they
                // are not notes and have no pitch or drum letter to check.
                if (c == 'r')
                    continue;
                notes++;
                if (v == 3) {
                    // Any other letter would still sound, as a hat, so a typing slip here could
                    // not be heard as an error.
                    EXPECT_TRUE(c == 'k' || c == 's' || c == 'h') << tok.text;
                } else {
                    // The reader skips a token that is neither a note nor a rest without spending
                    // its length, so the voice would run shorter than the units counted here.
                    EXPECT_TRUE(c >= 'a' && c <= 'g') << tok.text;
                }
                if (v == 0) {
                    EXPECT_TRUE(e.melody_lengths.count(tok.length)) << tok.text;
                }
                if (v == 1) {
                    EXPECT_EQ(tok.length, 2) << tok.text;
                }
                if (v == 2) {
                    EXPECT_EQ(tok.length, e.bass_length) << tok.text;
                    // The octave is the digit just before the slash. This relies on bass tokens
                    // spelling out their length, as those of 4 or 6 units must.
                    char octave = tok.text[tok.text.find('/') - 1];
                    EXPECT_TRUE(octave == '2' || octave == '3') << tok.text;
                }
            }
            EXPECT_EQ(units, e.units);
            if (v == 0) {
                EXPECT_EQ(notes, e.melody_notes);
                // A reverse search limited to position 0 is a test for a prefix.
                EXPECT_EQ(std::string(text).rfind(e.melody_opening, 0), 0u);
            }
            if (v == 1) {
                EXPECT_EQ(notes, e.arpeggio_notes);
            }
            if (v == 2) {
                EXPECT_EQ(notes, e.bass_notes);
            }
            if (v == 3) {
                std::string drums;
                for (int r = 0; r < e.drum_repeats; r++)
                    drums += e.drum_pattern;
                EXPECT_EQ(std::string(text), drums);
            }
        }
    }
    // The blanks on both sides make these match whole tokens; without the last one, "e4/1" would
    // also be found in "e4/12".
    EXPECT_NE(std::string(music_tracks[0].voices[0].notes).find(" e4/1 "), std::string::npos);
    EXPECT_NE(std::string(music_tracks[0].voices[0].notes).find(" e6/2 "), std::string::npos);
}

// Every track is a tune over its accompaniment: the drums are the one noise
// voice (a drum letter in a pitched voice would play as a note), the tune is
// the loudest pitched voice and the arpeggio the softest, and nothing is
// silent.
TEST_F(AudioMusic, EveryTrackHasATuneOverItsAccompaniment)
{
    for (int t = 0; t < MUSIC_TRACK_COUNT; t++) {
        const VoiceDef *v = music_tracks[t].voices;
        SCOPED_TRACE("track " + std::to_string(t));
        EXPECT_EQ(music_tracks[t].voice_count, SYNTH_MUSIC_VOICES);
        for (int k = 0; k < SYNTH_MUSIC_VOICES; k++) {
            // Compares two truths, so it fails both for a drum voice that is not noise and for a
            // pitched voice that is.
            EXPECT_EQ(v[k].waveform == WAVE_NOISE, k == 3) << k;
            EXPECT_GT(v[k].volume, 0.0f) << k;
        }
        EXPECT_LT(v[1].volume, v[0].volume);
        EXPECT_LT(v[1].volume, v[2].volume);
        EXPECT_EQ(v[2].waveform, WAVE_TRIANGLE) << "a soft bass";
    }
}

TEST_F(AudioMusic, EffectLengths)
{
    // the sum of the segments' milliseconds at 48 samples each
    const int samples[12] = {7680, 23040, 32640, 96000, 25920, 2400, 14400, 6720, 11520, 28320, 36000, 55680};
    for (int id = 0; id < 12; id++) {
        reset_audio_state();
        play_sound(id);
        ASSERT_EQ(mixer().effect_slots[0].effect, &sound_effects[id]);
        int n = 0;
        int16_t out;
        bool heard = false;
        // One sample at a time, so n is the exact count at which the slot becomes free. The upper
        // bound ends the loop if an effect never finishes; the longest one takes 96000 samples.
        while (mixer().effect_slots[0].effect && n < 200000) {
            mix_audio(&out, 1);
            heard = heard || out != 0;
            n++;
        }
        EXPECT_EQ(n, samples[id]) << "effect " << id;
        EXPECT_TRUE(heard) << "effect " << id;
        for (int s = 1; s < SYNTH_EFFECT_SLOTS; s++)
            EXPECT_EQ(mixer().effect_slots[s].effect, nullptr);
    }
}

TEST_F(AudioMusic, SeventhEffectTakesTheSlotNearestItsSegmentEnd)
{
    // first segments: 24000, 10560, 2400, 5280, 4320 and 7680 samples
    const int six[] = {3, 1, 5, 9, 10, 2};
    for (int id : six)
        play_sound(id);
    // Letting 100 samples pass brings the shortest count from 2400 to 2300, in slot 2, which is
    // therefore the one to be taken. It also moves that slot's oscillator on, so a restarted
    // elapsed count can be told from an untouched one.
    std::vector<int16_t> out = mix(100);
    // A copy, because the next effect overwrites this slot's oscillator.
    const Oscillator before = mixer().effect_slots[2].osc;

    play_sound(SOUND_THUD);
    EXPECT_EQ(mixer().effect_slots[2].effect, &sound_effects[0]);
    EXPECT_EQ(mixer().effect_slots[2].segment, 0);
    EXPECT_EQ(mixer().effect_slots[2].countdown, 3360);
    EXPECT_EQ(mixer().effect_slots[2].osc.elapsed, 0);
    EXPECT_EQ(mixer().effect_slots[2].osc.vol_end, 0.7f * 0.26f);
    // the new effect runs on from the old one's noise and phase
    EXPECT_EQ(mixer().effect_slots[2].osc.noise_seed, before.noise_seed);
    EXPECT_EQ(mixer().effect_slots[2].osc.noise_value, before.noise_value);
    EXPECT_EQ(mixer().effect_slots[2].osc.wave_phase, before.wave_phase);
    const int others[] = {0, 1, 3, 4, 5};
    // The first segment lengths less the 100 samples mixed. The 0 stands for the stolen slot,
    // which the loop does not visit.
    const int left[] = {23900, 10460, 0, 5180, 4220, 7580};
    for (int s : others) {
        EXPECT_EQ(mixer().effect_slots[s].effect, &sound_effects[six[s]]) << s;
        EXPECT_EQ(mixer().effect_slots[s].countdown, left[s]) << s;
    }

    // equal counts: the lower slot
    reset_audio_state();
    for (int i = 0; i < 6; i++)
        play_sound(SOUND_ROTOR);
    play_sound(SOUND_BLIP);
    EXPECT_EQ(mixer().effect_slots[0].effect, &sound_effects[7]);
    mix(10);
    // The blip in slot 0 has more of its segment left than the rotors, which are still level with
    // each other, so the lowest rotor slot goes next.
    play_sound(SOUND_PICKUP);
    EXPECT_EQ(mixer().effect_slots[1].effect, &sound_effects[8]);
    EXPECT_EQ(mixer().effect_slots[0].effect, &sound_effects[7]);
}

TEST_F(AudioMusic, EffectIdsOutOfRangeAreIgnored)
{
    // There are twelve effects, so 12 is the first id past the end.
    for (int id : {12, 13, 1000, -1})
        play_sound(id);
    for (int s = 0; s < SYNTH_EFFECT_SLOTS; s++)
        EXPECT_EQ(mixer().effect_slots[s].effect, nullptr);
}

TEST_F(AudioMusic, PlayMusicStartsEachVoiceFresh)
{
    play_music(MUSIC_TITLE);
    mix(30000);  // every voice well into its text
    ASSERT_NE(mixer().music_voices[2].cursor, 0);
    play_music(MUSIC_LEVELS_A);
    EXPECT_EQ(mixer().current_track, 1);
    // 2880000 is the number of samples in a minute, and a unit is a quarter of a beat: about
    // 5714.3 samples at 126 beats per minute, against 6000 at 120. The value stays fractional.
    EXPECT_DOUBLE_EQ(mixer().samples_per_unit, 2880000.0 / 126 * 0.25);
    for (int v = 0; v < 4; v++) {
        EXPECT_EQ(mixer().music_voices[v].cursor, 0);
        // A count of 0 makes the voice read its first note on the very next sample, since the
        // mixer counts down before it tests for zero or less.
        EXPECT_EQ(mixer().music_voices[v].countdown, 0);
        EXPECT_EQ(mixer().music_voices[v].osc.sounding, 0);
        EXPECT_EQ(mixer().music_voices[v].osc.wave_phase, 0.0);
        // Each voice gets its own seed, and the same one at each start, which makes the noise
        // repeatable.
        EXPECT_EQ(mixer().music_voices[v].osc.noise_seed, 12345u + v);
    }
}

TEST_F(AudioMusic, SameTrackAgainRestartsNothingAndStopThenPlayRestarts)
{
    play_music(MUSIC_TITLE);
    std::vector<int16_t> straight = mix(20000);

    reset_audio_state();
    play_music(MUSIC_TITLE);
    std::vector<int16_t> first = mix(10000);
    // Asking for the track already playing must leave no trace in the sound: the two halves joined
    // have to equal the unbroken mix.
    play_music(MUSIC_TITLE);
    std::vector<int16_t> second = mix(10000);
    first.insert(first.end(), second.begin(), second.end());
    EXPECT_EQ(first, straight);

    // stopped: silence, and the voices keep their place
    int cursor = mixer().music_voices[0].cursor;
    play_music(MUSIC_OFF);
    EXPECT_EQ(mixer().current_track, -1);
    std::vector<int16_t> quiet = mix(5000);
    EXPECT_EQ(quiet, std::vector<int16_t>(5000, 0));
    EXPECT_EQ(mixer().music_voices[0].cursor, cursor);
    play_music(-1);
    EXPECT_EQ(mixer().current_track, -1);

    // Stopping set the current track to -1, so the title no longer counts as already playing and
    // starts from its first note, although the voices had kept their place.
    play_music(MUSIC_TITLE);
    std::vector<int16_t> again = mix(10000);
    EXPECT_EQ(again, std::vector<int16_t>(straight.begin(), straight.begin() + 10000));
}

TEST_F(AudioMusic, MutedMusicKeepsAdvancing)
{
    play_music(MUSIC_TITLE);
    std::vector<int16_t> straight = mix(30000);

    reset_audio_state();
    play_music(MUSIC_TITLE);
    set_volumes(0, 100);
    EXPECT_EQ(mixer().music_volume, 0.0f);
    // Muted voices still read notes and move their phase. If they stood still, the second half
    // below would begin 15000 samples late.
    EXPECT_EQ(mix(15000), std::vector<int16_t>(15000, 0));
    // Back to the volume the straight run was mixed at; with another one the samples could not
    // match.
    set_volumes(80, 100);
    EXPECT_EQ(mixer().music_volume, 0.8f);
    EXPECT_EQ(mixer().effect_volume, 1.0f);
    EXPECT_EQ(mix(15000), std::vector<int16_t>(straight.begin() + 15000, straight.end()));
}

// --- sound test ---

const int SOUND_TEST_TRACK_SAMPLES = 12 * 48000;

// The process id keeps test processes running side by side from writing to the same file.
std::string temp_path(const char *name)
{
    return ::testing::TempDir() + "pjok_audio_" + std::to_string(getpid()) + "_" + name;
}

std::vector<int16_t> read_samples(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    // Low byte first. Each byte is made unsigned before joining, or a low byte of 0x80 and above
    // would be sign-extended over the high one: D0 8A gives 0x8AD0, which is -30000.
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = (int16_t)((uint8_t)bytes[2 * i] | ((uint8_t)bytes[2 * i + 1] << 8));
    return samples;
}

bool file_exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

TEST_F(AudioMusic, SoundTestWritesEveryTrackForTwelveSeconds)
{
    std::string path = temp_path("lydproeve.raw");
    ASSERT_EQ(run_sound_test(path.c_str()), 0);
    std::vector<int16_t> file = read_samples(path);
    // Five tracks of 576000 samples at two bytes each.
    ASSERT_EQ(file.size() * 2, 5760000u);

    for (int t = 0; t < 5; t++) {
        SCOPED_TRACE("track " + std::to_string(t));
        const int16_t *block = file.data() + (size_t)t * SOUND_TEST_TRACK_SAMPLES;
        // Each block must equal a mix from the reset state, so no phase, noise or volume may carry
        // over from the track before it.
        reset_audio_state();
        play_music(t);
        std::vector<int16_t> fresh = mix(SOUND_TEST_TRACK_SAMPLES);
        ASSERT_TRUE(std::equal(fresh.begin(), fresh.end(), block));

        // music all the way through: loud enough, never clipped, no gaps
        int peak = 0, quiet_run = 0, longest_quiet = 0;
        for (int i = 0; i < SOUND_TEST_TRACK_SAMPLES; i++) {
            int a = block[i] < 0 ? -block[i] : block[i];
            peak = a > peak ? a : peak;
            // Counts neighbouring samples below 100 and starts again at the first louder one. The
            // limit of 2400 allows less than 50 milliseconds of near silence, while the peak must
            // stay under the mixer's clipping height of 30000.
            quiet_run = a < 100 ? quiet_run + 1 : 0;
            longest_quiet = quiet_run > longest_quiet ? quiet_run : longest_quiet;
        }
        EXPECT_GT(peak, 8000);
        EXPECT_LT(peak, 30000);
        EXPECT_LT(longest_quiet, 2400);
    }

    std::string again = temp_path("lydproeve2.raw");
    // By now the mixer has played other music, so an equal file shows that the sound test does not
    // depend on the state it is called in.
    ASSERT_EQ(run_sound_test(again.c_str()), 0);
    EXPECT_TRUE(read_samples(again) == file);
    remove(path.c_str());
    remove(again.c_str());
}

TEST_F(AudioMusic, SoundTestCannotOpenItsFile)
{
    std::string path = "/nonexistent-pjok-dir/lyd.raw";
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_sound_test(path.c_str()), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(path), std::string::npos) << err;
    EXPECT_FALSE(file_exists(path));
    // The file has to be opened before the first track starts, so a failure leaves the mixer as it
    // was.
    EXPECT_EQ(mixer().current_track, -1);  // nothing was played
}

// the game binary in the sound-test mode; returns its exit status
int run_binary_sound_test(const std::string &out_path)
{
    return run_game_in(temp_dir("pjok-sound"), "", "JULEN_LYDPROEVE='" + out_path + "'").status;
}

// Two separate processes and this one must agree sample for sample, so nothing that differs
// between runs may reach the sound. The binary must also pass the failure to open its file on as
// exit status 1.
TEST_F(AudioMusic, BinarySoundTestIsDeterministic)
{
    std::string a = temp_path("bin_a.raw"), b = temp_path("bin_b.raw");
    ASSERT_EQ(run_binary_sound_test(a), 0);
    ASSERT_EQ(run_binary_sound_test(b), 0);
    std::vector<int16_t> first = read_samples(a);
    EXPECT_EQ(first.size() * 2, 5760000u);
    EXPECT_TRUE(read_samples(b) == first);

    // and the same as this process makes from the start state
    std::string here = temp_path("here.raw");
    ASSERT_EQ(run_sound_test(here.c_str()), 0);
    EXPECT_TRUE(read_samples(here) == first);

    EXPECT_EQ(run_binary_sound_test("/nonexistent-pjok-dir/lyd.raw"), 1);
    remove(a.c_str());
    remove(b.c_str());
    remove(here.c_str());
}

}  // namespace
