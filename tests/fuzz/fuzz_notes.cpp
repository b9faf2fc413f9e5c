// The synthesiser's note reader on arbitrary note texts, with the voice's
// oscillator sounding a little of every note it starts.
#include <cmath>

#include "audio/synth.h"
#include "tests/fuzz/fuzz_support.h"

enum { FUZZ_NOTE_TEXT_BYTES = 4096, FUZZ_NOTES = 200, FUZZ_SAMPLES_PER_NOTE = 8 };

static char notes[FUZZ_NOTE_TEXT_BYTES + 2];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    VoiceDef def;
    def.waveform = data[0] % 5;  // 4: an unknown waveform plays as a sawtooth
    def.duty = 0.125f * (float)(data[0] >> 5);
    def.volume = 0.5f;
    // tempo 40 to 295 beats per minute, as play_music sets it
    set_note_tempo(40 + data[1]);
    data += 2;
    size -= 2;
    if (size > FUZZ_NOTE_TEXT_BYTES) size = FUZZ_NOTE_TEXT_BYTES;
    // a note text ends with a blank; a NUL ends it early
    memcpy(notes, data, size);
    notes[size] = ' ';
    notes[size + 1] = 0;
    def.notes = notes;
    const size_t text_length = strlen(notes);

    MusicVoice voice;
    memset(&voice, 0, sizeof voice);
    for (int n = 0; n < FUZZ_NOTES; n++) {
        read_next_note(&voice, &def);
        FUZZ_CHECK(voice.cursor >= 0 && (size_t)voice.cursor <= text_length);
        if (voice.countdown == SYNTH_IDLE_COUNTDOWN) break;
        FUZZ_CHECK(voice.countdown >= 0);
        for (int i = 0; i < FUZZ_SAMPLES_PER_NOTE; i++) {
            float v = oscillator_sample(&voice.osc);
            FUZZ_CHECK(std::isfinite(v));
        }
    }
    return 0;
}
