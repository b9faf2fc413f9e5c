// The inputs a headless run hands to step_game for a test script, for the
// tests that play a script in process.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/game.h"

// the StepInputs a headless run hands to step_game for a test script: its
// lines read as the run reads them, every newly set bit an action
inline std::vector<StepInput> script_inputs(const std::string &path, int steps) {
    std::vector<int> bits_at(steps, -1);
    FILE *f = fopen(path.c_str(), "r");
    EXPECT_NE(f, nullptr) << path;
    char line[128];
    while (f && fgets(line, sizeof line, f)) {
        int step, bits;
        if (sscanf(line, "%d %d", &step, &bits) == 2 && step >= 0 && step < steps) bits_at[step] = bits;
    }
    if (f) fclose(f);
    std::vector<StepInput> inputs;
    int bits = 0, previous = 0;
    for (int i = 0; i < steps; i++) {
        if (bits_at[i] >= 0) bits = bits_at[i];
        inputs.push_back({bits & 2, bits & 1, bits & 4, bits & 8, (bits & ~previous) != 0});
        previous = bits;
    }
    return inputs;
}
