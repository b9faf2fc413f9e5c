// The recording loader and checker on arbitrary texts: a text it accepts
// holds input lines in step order and plays back to its end without fault;
// a refusal names a line of the text and quotes no control byte.
#include "game/recording.h"
#include "tests/fuzz/fuzz_support.h"

enum { FUZZ_REPLAY_STEPS = 300 };

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // the first byte chooses the --bane asked for: none, or level 1..50
    int32_t asked = -1;
    if (size > 0) {
        asked = data[0] % 52 - 1;
        if (asked == 50) asked = -1;
        data++;
        size--;
    }
    const char *text = (const char *)data;
    static Recording r;
    bool ok = load_recording(&r, text, size, asked, asked >= 0 ? "7" : nullptr);
    if (!ok) {
        FUZZ_CHECK(r.error[0] != 0);
        FUZZ_CHECK(r.error_line >= 0);
        for (const char *p = r.error; *p; p++) FUZZ_CHECK((uint8_t)*p >= 0x20 && *p != 0x7F);
        return 0;
    }
    FUZZ_CHECK(r.start_level_index >= 0 && r.start_level_index < LEVEL_COUNT);
    FUZZ_CHECK(asked < 0 || asked == r.start_level_index);
    FUZZ_CHECK(r.step_count >= 0 && r.step_count <= REPLAY_MAX_STEPS);
    // every input line in step order, within the recording's steps
    int32_t lines = 0, last = -1;
    while (r.next_step >= 0) {
        FUZZ_CHECK(r.next_step > last && r.next_step < r.step_count);
        FUZZ_CHECK((r.next_bits & ~REPLAY_BITS_MASK) == 0);
        last = r.next_step;
        lines++;
        r.step = r.next_step;
        recording_next_input(&r);
    }
    FUZZ_CHECK(lines == r.event_count);
    // a short one is checked whole, the others played for a while
    if (r.step_count <= FUZZ_REPLAY_STEPS) {
        static ReplayCheck check;
        check_recording(text, size, &check);
        FUZZ_CHECK(check.loaded && check.steps == r.step_count);
        FUZZ_CHECK(check.autopilot_steps >= 0 && check.autopilot_steps <= check.steps);
        return 0;
    }
    rewind_recording(&r);
    start_game(r.start_level_index);
    for (int i = 0; i < FUZZ_REPLAY_STEPS && !recording_done(&r); i++) replay_one_step(&r);
    return 0;
}
