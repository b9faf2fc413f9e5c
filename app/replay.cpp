// Recording a game's step inputs and playing them back; the file format is
// described in replay.h.
#include "app/replay.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

Recorder recorder;
Replay replay;
ReplayEvent replay_events[REPLAY_MAX_EVENTS];

static const char RESULT_FORMAT[] = "tilstand %d, bane %d, point %d, liv %d, ombord %d, reddet %d/%d";

void format_result_line(char *out, size_t size) {
    snprintf(out, size, RESULT_FORMAT, game.phase, game.level + 1, game.score, game.lives, get_on_board(),
             game.rescued, game.required);
}

uint8_t encode_step_input(const StepInput *input) {
    uint8_t bits = 0;
    if (input->right) bits |= INPUT_RIGHT;
    if (input->left) bits |= INPUT_LEFT;
    if (input->up) bits |= INPUT_UP;
    if (input->down) bits |= INPUT_DOWN;
    if (input->action) bits |= REPLAY_BIT_ACTION;
    return bits;
}

StepInput decode_step_bits(uint8_t bits) {
    StepInput in;
    in.left = bits & INPUT_LEFT;
    in.right = bits & INPUT_RIGHT;
    in.up = bits & INPUT_UP;
    in.down = bits & INPUT_DOWN;
    in.action = (bits & REPLAY_BIT_ACTION) != 0;
    return in;
}

// ---- recording

bool recorder_begin(const char *path, int32_t start_level_index) {
    recorder_end();
    int n = snprintf(recorder.path, sizeof recorder.path, "%s", path);
    int t = snprintf(recorder.temp_path, sizeof recorder.temp_path, "%s.tmp", path);
    if (n < 0 || (size_t)n >= sizeof recorder.path || t < 0 || (size_t)t >= sizeof recorder.temp_path) {
        fprintf(stderr, "Pjokflyv: the recording path is too long, not recorded: %s\n", path);
        return false;
    }
    recorder.file = fopen(recorder.temp_path, "w");
    if (!recorder.file) {
        fprintf(stderr, "Pjokflyv: cannot record to %s: %s\n", recorder.temp_path, strerror(errno));
        return false;
    }
    recorder.steps = 0;
    recorder.last_bits = 0;
    fprintf(recorder.file, "# pjokflyv " PJOK_VERSION "\n# bane %d\n", (int)start_level_index + 1);
    fflush(recorder.file);
    return true;
}

void recorder_step(const StepInput *input) {
    if (!recorder.file) return;
    uint8_t bits = encode_step_input(input);
    // after an action the next step always gets its own line, so 64 never holds
    if (bits != recorder.last_bits || (recorder.last_bits & REPLAY_BIT_ACTION)) {
        fprintf(recorder.file, "%d %d\n", recorder.steps, bits);
        // what was played survives a crash
        fflush(recorder.file);
    }
    recorder.last_bits = bits;
    recorder.steps++;
}

void recorder_end(void) {
    FILE *f = recorder.file;
    if (!f) return;
    recorder.file = nullptr;
    char result[RESULT_LINE_BYTES];
    format_result_line(result, sizeof result);
    fprintf(f, "# slut %d skridt: %s\n", recorder.steps, result);
    bool ok = fflush(f) == 0 && !ferror(f) && fsync(fileno(f)) == 0;
    if (fclose(f) != 0) ok = false;
    if (ok && rename(recorder.temp_path, recorder.path) != 0) ok = false;
    if (!ok)
        fprintf(stderr,
                "Pjokflyv: the recording could not be written whole; %s keeps what was played, %s is unchanged\n",
                recorder.temp_path, recorder.path);
}

// ---- loading

static bool fail_at(int line, const char *fmt, ...) {
    int n = snprintf(replay.error, sizeof replay.error, "%s:%d: ", replay.path, line);
    if (n < 0 || (size_t)n >= sizeof replay.error) return false;
    va_list args;
    va_start(args, fmt);
    vsnprintf(replay.error + n, sizeof replay.error - (size_t)n, fmt, args);
    va_end(args);
    return false;
}

static const char *skip_blanks(const char *p) {
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

// plain decimal digits, at most nine of them
static bool read_count(const char **p, int32_t *out) {
    const char *s = *p;
    int32_t v = 0;
    int digits = 0;
    while (*s >= '0' && *s <= '9') {
        if (++digits > 9) return false;
        v = v * 10 + (*s - '0');
        s++;
    }
    if (digits == 0) return false;
    *out = v;
    *p = s;
    return true;
}

static bool starts_with(const char *s, const char *prefix) { return strncmp(s, prefix, strlen(prefix)) == 0; }

// the result line exactly as the game prints it
static bool is_result_line(const char *text) {
    int v[7];
    if (sscanf(text, "tilstand %d, bane %d, point %d, liv %d, ombord %d, reddet %d/%d", &v[0], &v[1], &v[2], &v[3],
               &v[4], &v[5], &v[6]) != 7)
        return false;
    char again[RESULT_LINE_BYTES];
    snprintf(again, sizeof again, RESULT_FORMAT, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    return strcmp(again, text) == 0;
}

struct LoadState {
    int bane_line;  // 0 until "# bane"
    int end_line;   // 0 until "# slut"
    int32_t last_step;
    int last_step_line;
    int32_t action_step;  // step of the last line with 64, -1 when it has been cleared
    int action_line;
};

static bool read_bane_line(LoadState *st, const char *text, int line, int32_t level_asked) {
    const char *p = skip_blanks(text + strlen("# bane"));
    int32_t level = 0;
    if (!read_count(&p, &level) || *skip_blanks(p) != 0 || level < 1 || level > LEVEL_COUNT)
        return fail_at(line, "'# bane' needs a start level from 1 to %d: %s", LEVEL_COUNT, text);
    if (st->bane_line) return fail_at(line, "a second '# bane' line (the first is line %d)", st->bane_line);
    if (level_asked >= 0 && level_asked != level - 1)
        return fail_at(line, "the recording starts at level %d, but --bane asks for level %d", level,
                       level_asked + 1);
    st->bane_line = line;
    replay.start_level_index = level - 1;
    return true;
}

static bool read_end_line(LoadState *st, const char *text, int line) {
    if (st->end_line) return fail_at(line, "a second '# slut' line (the first is line %d)", st->end_line);
    const char *p = skip_blanks(text + strlen("# slut"));
    int32_t steps = 0;
    if (!read_count(&p, &steps) || !starts_with(p, " skridt: ") || !is_result_line(p + strlen(" skridt: ")))
        return fail_at(line, "the end line must read '# slut N skridt: tilstand ..., reddet R/K': %s", text);
    if (!st->bane_line) return fail_at(line, "no '# bane' line before the end line");
    if (st->last_step_line && st->last_step >= steps)
        return fail_at(line, "the end line says %d steps, but line %d has input for step %d", steps,
                       st->last_step_line, st->last_step);
    if (st->action_step >= 0 && st->action_step + 1 < steps)
        return fail_at(st->action_line, "the action of step %d is not cleared on step %d", st->action_step,
                       st->action_step + 1);
    snprintf(replay.result_line, sizeof replay.result_line, "%s", p + strlen(" skridt: "));
    replay.step_count = steps;
    st->end_line = line;
    return true;
}

static bool read_step_line(LoadState *st, const char *text, int line) {
    const char *p = skip_blanks(text);
    int32_t step = 0, bits = 0;
    bool ok = read_count(&p, &step);
    const char *gap = p;
    p = skip_blanks(p);
    ok = ok && p != gap && read_count(&p, &bits) && *skip_blanks(p) == 0;
    if (!ok) return fail_at(line, "expected 'step bits' (two numbers) or a '#' comment: %s", text);
    if (!st->bane_line) return fail_at(line, "an input line before the '# bane' line");
    if (st->end_line) return fail_at(line, "an input line after the end line (line %d)", st->end_line);
    if (bits & ~REPLAY_BITS_MASK)
        return fail_at(line, "bits %d: only 1, 2, 4, 8 and 64 may be set", bits);
    if (st->last_step_line && step <= st->last_step)
        return fail_at(line, "step %d does not come after step %d of line %d", step, st->last_step,
                       st->last_step_line);
    if (st->action_step >= 0 && step != st->action_step + 1)
        return fail_at(st->action_line, "the action of step %d is not cleared on step %d", st->action_step,
                       st->action_step + 1);
    if (replay.event_count >= REPLAY_MAX_EVENTS) return fail_at(line, "more than %d input lines", REPLAY_MAX_EVENTS);
    replay_events[replay.event_count].step = step;
    replay_events[replay.event_count].bits = (uint8_t)bits;
    replay.event_count++;
    st->last_step = step;
    st->last_step_line = line;
    st->action_step = (bits & REPLAY_BIT_ACTION) ? step : -1;
    st->action_line = line;
    return true;
}

static bool read_replay_file(FILE *f, int32_t level_asked) {
    LoadState st = {0, 0, -1, 0, -1, 0};
    char text[REPLAY_LINE_BYTES];
    int line = 0;
    while (fgets(text, sizeof text, f)) {
        line++;
        size_t len = strlen(text);
        if (len == 0 || text[len - 1] != '\n') {
            if (feof(f)) return fail_at(line, "the file ends inside this line (cut off?)");
            return fail_at(line, "longer than %d bytes", REPLAY_LINE_BYTES - 2);
        }
        text[--len] = 0;
        if (len > 0 && text[len - 1] == '\r') text[--len] = 0;
        const char *p = skip_blanks(text);
        bool ok = true;
        if (*p == 0) continue;
        if (starts_with(text, "# bane "))
            ok = read_bane_line(&st, text, line, level_asked);
        else if (starts_with(text, "# slut "))
            ok = read_end_line(&st, text, line);
        else if (*p == '#')
            continue;
        else
            ok = read_step_line(&st, text, line);
        if (!ok) return false;
    }
    if (ferror(f)) return fail_at(line, "read error: %s", strerror(errno));
    if (!st.bane_line) return fail_at(line > 0 ? line : 1, "no '# bane' line: not a recording");
    if (!st.end_line) return fail_at(line, "the file ends without its '# slut' line (cut off?)");
    return true;
}

bool load_replay(const char *path, int32_t level_asked) {
    replay = Replay{};
    replay.path = path;
    FILE *f = fopen(path, "r");
    if (!f) {
        snprintf(replay.error, sizeof replay.error, "%s: cannot read the recording: %s", path, strerror(errno));
        return false;
    }
    bool ok = read_replay_file(f, level_asked);
    fclose(f);
    replay.loaded = ok;
    rewind_replay();
    return ok;
}

// ---- playback

void rewind_replay(void) {
    replay.step = 0;
    replay.next_event = 0;
    replay.bits = 0;
}

StepInput replay_next_input(void) {
    if (replay.next_event < replay.event_count && replay_events[replay.next_event].step == replay.step) {
        replay.bits = replay_events[replay.next_event].bits;
        replay.next_event++;
    }
    replay.step++;
    return decode_step_bits(replay.bits);
}

bool replay_done(void) { return replay.step >= replay.step_count; }

bool replay_check(void) {
    char now[RESULT_LINE_BYTES];
    format_result_line(now, sizeof now);
    if (strcmp(now, replay.result_line) == 0) {
        fprintf(stderr, "Pjokflyv: the replay of %s agrees with the recording after %d steps: %s\n", replay.path,
                replay.step, now);
        return true;
    }
    fprintf(stderr, "Pjokflyv: the replay of %s drifted: after %d steps the recording says \"%s\", the replay \"%s\"\n",
            replay.path, replay.step, replay.result_line, now);
    return false;
}
