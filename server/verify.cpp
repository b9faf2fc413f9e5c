// The checker behind verify.h: the simulation library's loader and replay,
// which play in the calling thread's own game, so checks run side by side.
#include "server/verify.h"

#include <cstdio>
#include <cstring>

#include "game/recording.h"

int32_t verify_revision(void) { return SIM_REVISION; }

static int32_t points_of(const char *line) {
    const char *p = strstr(line, "point ");
    int v = 0;
    if (p) sscanf(p, "point %d", &v);
    return v;
}

// the two result lines, the points when they differ, else the whole lines
static void say_mismatch(Verdict *out, const char *recorded, const char *replayed) {
    out->kind = VERDICT_MISMATCH;
    int32_t a = points_of(recorded), b = points_of(replayed);
    if (a != b)
        snprintf(out->reason, sizeof out->reason, "the recording ends with %d points but replays to %d", a, b);
    else
        snprintf(out->reason, sizeof out->reason, "the recording ends with \"%s\" but replays to \"%s\"", recorded,
                 replayed);
}

bool verify_recording(const char *text, size_t length, int32_t max_steps, Verdict *out) {
    *out = Verdict{};
    if (length == 0) {
        out->kind = VERDICT_UNREADABLE;
        snprintf(out->reason, sizeof out->reason, "the recording is empty");
        return false;
    }
    // the same steps as check_recording, with the server's own limit on a game's length
    Recording r;
    if (!load_recording(&r, text, length, -1, nullptr, max_steps)) {
        out->kind = VERDICT_UNREADABLE;
        format_recording_error(&r, out->reason, sizeof out->reason);
        return false;
    }
    start_game(r.start_level_index);
    while (!recording_done(&r)) replay_one_step(&r);
    ReplayCheck check;
    fill_replay_check(&r, &check);
    snprintf(out->result_line, sizeof out->result_line, "%s", check.result_line);
    out->start_level = check.start_level;
    out->level = check.level;
    out->phase = check.phase;
    out->score = check.score;
    out->lives = check.lives;
    out->steps = check.steps;
    out->rescued = check.rescued;
    out->autopilot_share = check.autopilot_share;
    if (!check.agrees) {
        say_mismatch(out, check.recorded_line, check.result_line);
        return false;
    }
    return true;
}
