// Many autopilot games for the server's tests, made by the game's own
// recorder (the one behind --optag), without starting the game each time:
//   record_games OUT --bane L --test N [--count K]
// writes OUT (K = 1) or OUT-0.txt ... OUT-(K-1).txt, game k running N + k steps.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bot/bot.h"
#include "game/game.h"
#include "game/recording.h"

static Recorder recorder;  // large: kept out of the stack

static bool record(const std::string &path, int level, int steps) {
    recorder_start(&recorder, level - 1);
    start_game(level - 1);
    for (int i = 0; i < steps; i++) {
        StepInput input;
        autopilot_step(&input);
        step_game(&input);
        recorder_add_step(&recorder, &input);
    }
    recorder_finish(&recorder);
    FILE *f = fopen(path.c_str(), "w");
    if (!f) return false;
    bool ok = fwrite(recorder.text, 1, recorder.length, f) == recorder.length;
    return fclose(f) == 0 && ok;
}

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: record_games OUT --bane L --test N [--count K]\n");
        return 2;
    }
    std::string out = argv[1];
    int level = 1, steps = 600, count = 1;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        int v = atoi(argv[i + 1]);
        if (a == "--bane") level = v;
        else if (a == "--test") steps = v;
        else if (a == "--count") count = v;
        else {
            fprintf(stderr, "record_games: unknown %s\n", a.c_str());
            return 2;
        }
    }
    for (int k = 0; k < count; k++) {
        std::string path = count == 1 ? out : out + "-" + std::to_string(k) + ".txt";
        if (!record(path, level, steps + k)) {
            fprintf(stderr, "record_games: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
