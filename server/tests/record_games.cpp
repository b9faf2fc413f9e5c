// Recordings for the server's tests, made by the game itself: the recorder
// of --optag driven by the autopilot or a test script, headless.
//   record_games OUT --bane L --test N (--bot | --script FILE) [--count K]
// writes OUT (K = 1) or OUT-0.txt ... OUT-(K-1).txt, game k running N + k steps.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/replay.h"
#include "bot/bot.h"
#include "game/game.h"

static bool record(const std::string &path, int level, int steps, bool bot) {
    if (!recorder_begin(path.c_str(), level - 1)) return false;
    start_game(level - 1);
    int32_t bits = 0, previous = 0;
    for (int i = 0; i < steps; i++) {
        StepInput input = script_step_input(i, &bits, &previous);
        if (bot) autopilot_step(&input);
        step_game(&input);
        recorder_step(&input);
    }
    recorder_end();
    return true;
}

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: record_games OUT --bane L --test N (--bot | --script FILE) [--count K]\n");
        return 2;
    }
    std::string out = argv[1];
    int level = 1, steps = 600, count = 1;
    bool bot = false;
    const char *script = nullptr;
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        const char *v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--bane") level = atoi(v), i++;
        else if (a == "--test") steps = atoi(v), i++;
        else if (a == "--count") count = atoi(v), i++;
        else if (a == "--script") script = v, i++;
        else if (a == "--bot") bot = true;
        else {
            fprintf(stderr, "record_games: unknown %s\n", a.c_str());
            return 2;
        }
    }
    if (script) {
        FILE *f = fopen(script, "r");
        if (!f || !read_test_script_from(f)) {
            fprintf(stderr, "record_games: cannot read %s\n", script);
            return 1;
        }
        fclose(f);
    } else {
        FILE *empty = fmemopen((void *)"\n", 1, "r");
        read_test_script_from(empty);
        fclose(empty);
    }
    for (int k = 0; k < count; k++) {
        std::string path = count == 1 ? out : out + "-" + std::to_string(k) + ".txt";
        if (!record(path, level, steps + k, bot)) return 1;
    }
    return 0;
}
