// A program on the simulation library alone: it checks the recording given
// as a file name (read here, as the library reads no files) and prints the
// outcome. Built and run by the tests to show that pjok_sim needs nothing
// of SDL, the drawing, the sound or the program.
#include <cstdio>

#include "bot/bot.h"
#include "game/game.h"
#include "game/recording.h"

static char text[RECORDING_TEXT_BYTES + 1];

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s RECORDING\n", argv[0]);
        return 2;
    }
    FILE *f = fopen(argv[1], "rb");
    if (!f) {
        perror(argv[1]);
        return 2;
    }
    size_t n = fread(text, 1, sizeof text, f);
    fclose(f);
    static ReplayCheck check;
    bool agrees = check_recording(text, n, &check);
    if (!check.loaded) {
        printf("refused: %s\n", check.error);
        return 2;
    }
    printf("%s\n%s after %d steps, autopilot %d\n", check.result_line, agrees ? "agrees" : "drifted", check.steps,
           check.autopilot_steps);
    return agrees ? 0 : 3;
}
