// Writing the high-score table and the settings file. Each file is written
// whole to a temporary file beside it and renamed over the old one only when
// complete, so a crash or a full disk mid-write leaves the old file intact.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "app/app.h"
#include "app/screens.h"
#include "audio/audio.h"
#include "game/game.h"

static bool replace_file(const char *path, const char *data, size_t length) {
    if (!path[0]) return false;
    char temp[1100];
    int n = snprintf(temp, sizeof temp, "%s.%d.tmp", path, (int)getpid());
    if (n < 0 || (size_t)n >= sizeof temp) return false;
    int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = true;
    size_t done = 0;
    while (done < length) {
        ssize_t w = write(fd, data + done, length - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ok = false;
            break;
        }
        done += (size_t)w;
    }
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && rename(temp, path) != 0) ok = false;
    if (!ok) unlink(temp);
    return ok;
}

bool write_high_score_file(const char *path) {
    // ten rows of at most 11 + 1 + 11 + 1 + 15 + 1 bytes
    char text[512];
    size_t length = 0;
    for (int k = 0; k < HIGH_SCORE_ROWS; k++) {
        const HighScoreEntry &row = high_scores[k];
        int n = snprintf(text + length, sizeof text - length, "%d %d %.15s\n", row.score, row.level, row.name);
        if (n < 0 || (size_t)n >= sizeof text - length) return false;
        length += (size_t)n;
    }
    return replace_file(path, text, length);
}

bool write_settings(const char *code) {
    char text[64];
    int n = snprintf(text, sizeof text, "sprog %s\n", code);
    if (n < 0 || (size_t)n >= sizeof text) return false;
    return replace_file(settings_path, text, (size_t)n);
}

void commit_high_score(void) {
    SDL_StopTextInput();
    const int k = new_entry_rank;
    if (k >= 0 && k < HIGH_SCORE_ROWS) {
        for (int i = HIGH_SCORE_ROWS - 1; i > k; i--) high_scores[i] = high_scores[i - 1];
        HighScoreEntry &row = high_scores[k];
        snprintf(row.name, sizeof row.name, "%.15s", name_buffer[0] ? name_buffer : "Pjok");
        row.score = game.score;
        row.level = game.level + 1;
        if (high_score_path[0]) write_high_score_file(high_score_path);
    }
    app_state = APP_TITLE;
    // opens on the high-score page with the new row
    ui_ticks = 420;
    if (music_on) play_music(MUSIC_TITLE);
}
