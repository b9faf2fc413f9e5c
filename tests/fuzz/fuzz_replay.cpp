// The recording loader on arbitrary files: a file it accepts must hold
// input lines in step order, and plays back without fault.
#include "app/replay.h"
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
    FILE *f = open_bytes(data, size);
    if (!f) return 0;
    bool ok = load_replay_stream(f, "fuzz.txt", asked, asked >= 0 ? "7" : nullptr);
    fclose(f);
    if (!ok) {
        FUZZ_CHECK(replay.error[0] != 0);
        FUZZ_CHECK(!replay.loaded);
        return 0;
    }
    FUZZ_CHECK(replay.start_level_index >= 0 && replay.start_level_index < LEVEL_COUNT);
    FUZZ_CHECK(asked < 0 || asked == replay.start_level_index);
    for (int32_t i = 0; i < replay.event_count; i++) {
        FUZZ_CHECK(replay_events[i].step >= 0 && replay_events[i].step < replay.step_count);
        FUZZ_CHECK(i == 0 || replay_events[i].step > replay_events[i - 1].step);
        FUZZ_CHECK((replay_events[i].bits & ~REPLAY_BITS_MASK) == 0);
    }
    start_game(replay.start_level_index);
    for (int i = 0; i < FUZZ_REPLAY_STEPS && !replay_done(); i++) {
        StepInput input = replay_next_input();
        FUZZ_CHECK(input.action == 0 || input.action == 1);
        step_game(&input);
    }
    return 0;
}
