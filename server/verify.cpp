// The checker behind verify.h, on the game's recording loader and game loop.
// Their state is one global game, so one check runs at a time.
#include "server/verify.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/replay.h"
#include "bot/bot.h"
#include "game/game.h"

enum { SIM_REVISION_STANDIN = 1 };

static std::mutex game_mutex;

int32_t verify_revision(void) { return SIM_REVISION_STANDIN; }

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
    FILE *f = fmemopen((void *)text, length, "r");
    if (!f) {
        out->kind = VERDICT_UNREADABLE;
        snprintf(out->reason, sizeof out->reason, "the recording cannot be read");
        return false;
    }
    std::lock_guard<std::mutex> hold(game_mutex);
    bool loaded = load_replay_stream(f, "recording", -1, nullptr);
    fclose(f);
    if (!loaded) {
        out->kind = VERDICT_UNREADABLE;
        // "recording:812: why" reads "line 812: why"
        const char *e = replay.error;
        int line = 0, used = 0;
        if (sscanf(e, "recording:%d: %n", &line, &used) == 1 && used > 0)
            snprintf(out->reason, sizeof out->reason, "line %d: %s", line, e + used);
        else
            snprintf(out->reason, sizeof out->reason, "%s", e);
        return false;
    }
    if (replay.step_count > max_steps) {
        out->kind = VERDICT_UNREADABLE;
        snprintf(out->reason, sizeof out->reason, "the recording is longer than %d steps", max_steps);
        return false;
    }
    start_game(replay.start_level_index);
    rewind_replay();
    int32_t same = 0;
    while (!replay_done()) {
        StepInput bot;
        autopilot_step(&bot);
        StepInput input = replay_next_input();
        if (encode_step_input(&bot) == encode_step_input(&input)) same++;
        step_game(&input);
    }
    format_result_line(out->result_line, sizeof out->result_line);
    out->start_level = replay.start_level_index + 1;
    out->level = game.level + 1;
    out->phase = game.phase;
    out->score = game.score;
    out->lives = game.lives;
    out->steps = replay.step_count;
    out->rescued = game.rescued;
    out->autopilot_share = replay.step_count > 0 ? (float)same / (float)replay.step_count : 0.0f;
    if (strcmp(out->result_line, replay.result_line) != 0) {
        say_mismatch(out, replay.result_line, out->result_line);
        return false;
    }
    return true;
}
