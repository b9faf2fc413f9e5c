// Writing the high-score table and the settings file. Each file is written
// whole to a temporary file beside it (beside a symbolic link's target) and
// renamed over the old one only when complete, so a crash or a full disk
// mid-write leaves the old file intact.
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/file_write.h"
#include "app/save_write.h"
#include "text/glyphs.h"

// a failed write is said once on stderr; the old file is still there
static bool save_file(const char *path, const char *data, size_t length) {
    if (!path[0]) return false;
    int err = replace_file(path, data, length);
    if (err) fprintf(stderr, "Pjokflyv: cannot save %s: %s\n", path, file_error_text(err));
    return err == 0;
}

int format_high_score_text(char *text, size_t size) {
    size_t length = 0;
    for (int k = 0; k < HIGH_SCORE_ROWS; k++) {
        const HighScoreEntry &row = high_scores[k];
        int n = snprintf(text + length, size - length, "%d %d %.15s\n", row.score, row.level, row.name);
        if (n < 0 || (size_t)n >= size - length) return -1;
        length += (size_t)n;
    }
    return (int)length;
}

bool write_high_score_file(const char *path) {
    char text[HIGH_SCORE_TEXT_BYTES];
    int length = format_high_score_text(text, sizeof text);
    return length >= 0 && save_file(path, text, (size_t)length);
}

bool write_settings(const char *code) {
    char text[64];
    int n = snprintf(text, sizeof text, "sprog %s\n", code);
    if (n < 0 || (size_t)n >= sizeof text) return false;
    return save_file(settings_path, text, (size_t)n);
}

void insert_high_score(int rank, const char *name, int32_t score, int32_t level) {
    if (rank < 0 || rank >= HIGH_SCORE_ROWS) return;
    for (int i = HIGH_SCORE_ROWS - 1; i > rank; i--) high_scores[i] = high_scores[i - 1];
    HighScoreEntry &row = high_scores[rank];
    if (!name[0]) name = "Pjok";
    const size_t length = utf8_prefix_bytes(name, sizeof row.name - 1);
    memcpy(row.name, name, length);
    row.name[length] = 0;
    row.score = score;
    row.level = level;
    if (high_score_path[0]) write_high_score_file(high_score_path);
}
