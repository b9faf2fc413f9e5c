// The high-score table and the settings file in the save directory.
#include <cstdio>
#include <cstring>

#include "app/app.h"

static void copy_name(char *dst, const char *src) {
    snprintf(dst, 16, "%.15s", src);
}

void read_high_scores(void) {
    if (!high_score_path[0]) return;
    FILE *f = fopen(high_score_path, "r");
    if (!f) return;
    char line[128];
    // a line longer than the buffer arrives in pieces, and each piece is a row
    for (int k = 0; k < HIGH_SCORE_ROWS; k++) {
        if (!fgets(line, sizeof line, f)) break;
        int score, level;
        char name[16];
        if (sscanf(line, "%d %d %15[^\n]", &score, &level, name) == 3) {
            high_scores[k].score = score;
            high_scores[k].level = level;
            copy_name(high_scores[k].name, name);
        }
    }
    fclose(f);
}

const char *read_settings(void) {
    saved_language[0] = 0;
    if (!settings_path[0]) return nullptr;
    FILE *f = fopen(settings_path, "r");
    if (!f) return nullptr;
    char line[64];
    while (fgets(line, sizeof line, f)) {
        char code[16];
        if (sscanf(line, "sprog %15s", code) == 1) snprintf(saved_language, sizeof saved_language, "%s", code);
    }
    fclose(f);
    return saved_language[0] ? saved_language : nullptr;
}
