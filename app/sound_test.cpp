// sound_test.cpp -- JULEN_LYDPROEVE: every track for 12 s into one raw file.
#include "app/app.h"
#include "app/file_write.h"
#include "audio/audio.h"

#include <cstdio>

// Renders each music track in turn through mix_audio, one second at a time, and appends the
// samples to one headerless file of 16-bit mono at AUDIO_RATE. The five tracks of 12 seconds make
// 60 blocks of 96000 bytes, 5760000 bytes in all. One failed write stops further writing, though
// mixing runs on to the end, and turns the result into 1.
enum {
    SOUND_TEST_SECONDS_PER_TRACK = 12,
};

static int16_t sound_test_samples[AUDIO_RATE];
static uint8_t sound_test_bytes[AUDIO_RATE * 2];

// written beside the target and renamed over it at the end, so a full disk
// or a crash leaves no partial file
int run_sound_test(const char *path)
{
    FileReplace out;
    if (file_replace_begin(&out, path) != 0) {
        fprintf(stderr, "Pjokflyv: cannot write the sound test to %s: %s\n", path, file_error_text(out.err));
        return 1;
    }
    for (int track = 0; track < MUSIC_TRACK_COUNT; track++) {
        play_music(track);
        for (int second = 0; second < SOUND_TEST_SECONDS_PER_TRACK; second++) {
            mix_audio(sound_test_samples, AUDIO_RATE);
            // little-endian whatever the host
            for (int i = 0; i < AUDIO_RATE; i++) {
                uint16_t v = (uint16_t)sound_test_samples[i];
                sound_test_bytes[2 * i] = (uint8_t)(v & 0xFF);
                sound_test_bytes[2 * i + 1] = (uint8_t)(v >> 8);
            }
            file_replace_write(&out, sound_test_bytes, sizeof sound_test_bytes);
        }
    }
    if (file_replace_finish(&out) != 0) {
        fprintf(stderr, "Pjokflyv: cannot write the sound test to %s: %s\n", path, file_error_text(out.err));
        return 1;
    }
    return 0;
}
