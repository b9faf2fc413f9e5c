// The test-script reader on arbitrary files, then the game played from the
// tables it filled (the headless run's own step inputs) for as long as the
// script has lines, at most FUZZ_SCRIPT_STEPS steps.
#include "app/app.h"
#include "tests/fuzz/fuzz_support.h"

enum { FUZZ_SCRIPT_STEPS = 500 };

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FILE *f = open_bytes(data, size);
    if (!f) return 0;
    read_test_script_from(f);
    fclose(f);
    int last = FUZZ_SCRIPT_STEPS - 1;
    while (last >= 0 && !script_entry_at(last)) last--;
    start_game(0);
    int32_t bits = 0, previous = 0;
    for (int i = 0; i <= last; i++) {
        StepInput input = script_step_input(i, &bits, &previous);
        FUZZ_CHECK(input.action == 0 || input.action == 1);
        step_game(&input);
    }
    return 0;
}
