// Recording a game's step inputs and playing them back; the file format is
// described in replay.h.
#include "app/replay.h"

#include "app/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

// Turns a game's step inputs into lines of text written on changes, and such a file back into
// inputs, with the state kept in two global records and a fixed event table. While recording, each
// step is compared with the one before; the end adds the step count and result before the
// temporary file takes the final name. Loading checks the lines in order as it fills the table,
// then rewinds. Playback walks the table with one cursor and counts its own calls, so it must be
// asked exactly once per step.
Recorder recorder;
Replay replay;
// Only the first replay.event_count entries belong to the loaded file; a new load resets the
// count, not the table.
ReplayEvent replay_events[REPLAY_MAX_EVENTS];

// The sscanf pattern in is_result_line repeats this text by hand, so the two must change together.
// Recordings that hold another wording are then refused.
static const char RESULT_FORMAT[] = "tilstand %d, bane %d, point %d, liv %d, ombord %d, reddet %d/%d";

// Reads the global game at the moment of the call, so the caller must not have reset it yet. The
// level is printed from 1, its index plus one.
void format_result_line(char *out, size_t size) {
    snprintf(out, size, RESULT_FORMAT, game.phase, game.level + 1, game.score, game.lives, get_on_board(),
             game.rescued, game.required);
}

// Right and up together give 1 + 4 = 5.
uint8_t encode_step_input(const StepInput *input) {
    uint8_t bits = 0;
    if (input->right) bits |= INPUT_RIGHT;
    if (input->left) bits |= INPUT_LEFT;
    if (input->up) bits |= INPUT_UP;
    if (input->down) bits |= INPUT_DOWN;
    if (input->action) bits |= REPLAY_BIT_ACTION;
    return bits;
}

// The reverse of encode_step_input: 65 gives right and action.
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
    // Finishes a recording still open before its paths are overwritten below, because the closing
    // rename needs them. Its result line describes the game as it stands at this call.
    recorder_end();
    // through a symbolic link the link's target is replaced, not the link
    int err = resolve_write_target(path, recorder.path, sizeof recorder.path);
    if (err == ENAMETOOLONG) {
        fprintf(stderr, "Pjokflyv: the recording path is too long, not recorded: %s\n", path);
        return false;
    }
    if (err) {
        fprintf(stderr, "Pjokflyv: cannot record to %s: %s\n", path, file_error_text(err));
        return false;
    }
    snprintf(recorder.temp_path, sizeof recorder.temp_path, "%s.tmp", recorder.path);
    struct stat st;
    // lstat looks at the name itself, so a symbolic link is refused here instead of being
    // followed. When it fails, commonly because nothing has that name, open decides.
    if (lstat(recorder.temp_path, &st) == 0 && !S_ISREG(st.st_mode)) {
        fprintf(stderr, "Pjokflyv: cannot record to %s: %s\n", recorder.temp_path, file_error_text(FILE_NOT_REGULAR));
        return false;
    }
    int fd = open(recorder.temp_path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Without a descriptor fdopen is skipped, so errno still tells why open failed. The message is
    // printed before close, which could change errno.
    recorder.file = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!recorder.file) {
        fprintf(stderr, "Pjokflyv: cannot record to %s: %s\n", recorder.temp_path, strerror(errno));
        if (fd >= 0) close(fd);
        return false;
    }
    recorder.steps = 0;
    // Matches the bits rewind_replay starts with, so idle steps at the start need no line.
    recorder.last_bits = 0;
    fprintf(recorder.file, "# pjokflyv " PJOK_VERSION "\n# bane %d\n", (int)start_level_index + 1);
    fflush(recorder.file);
    return true;
}

// a write failed: what the file holds is not the game, so it goes
static void recorder_fail(const char *why) {
    // The caller has already turned errno into text, before fclose and unlink can change it. With
    // the file null, later recorder_step and recorder_end calls return at once, so the failure is
    // reported once.
    fclose(recorder.file);
    recorder.file = nullptr;
    unlink(recorder.temp_path);
    fprintf(stderr, "Pjokflyv: cannot write the recording %s: %s; this game is not recorded, %s is unchanged\n",
            recorder.temp_path, why, recorder.path);
}

// An action on step 24 writes "24 64" and the idle step 25 writes "25 0"; nothing more is written
// until the input changes. Actions on two steps running give two lines although their bits are
// equal.
void recorder_step(const StepInput *input) {
    if (!recorder.file) return;
    uint8_t bits = encode_step_input(input);
    // after an action the next step always gets its own line, so 64 never holds
    if (bits != recorder.last_bits || (recorder.last_bits & REPLAY_BIT_ACTION)) {
        fprintf(recorder.file, "%d %d\n", recorder.steps, bits);
        // what was played survives a crash
        if (fflush(recorder.file) != 0 || ferror(recorder.file)) {
            recorder_fail(strerror(errno));
            return;
        }
    }
    recorder.last_bits = bits;
    // Counts steps without a line too, since the numbers in the file are step indices.
    recorder.steps++;
}

void recorder_end(void) {
    FILE *f = recorder.file;
    if (!f) return;
    char result[RESULT_LINE_BYTES];
    format_result_line(result, sizeof result);
    fprintf(f, "# slut %d skridt: %s\n", recorder.steps, result);
    // fsync comes before the rename, so that the final name does not come to stand for data that
    // has not reached the disk.
    if (fflush(f) != 0 || ferror(f) || fsync(fileno(f)) != 0) {
        recorder_fail(strerror(errno));
        return;
    }
    // Cleared before fclose, because the stream is gone even when fclose fails and must not be
    // closed again. That is why the branch below removes the file itself instead of calling
    // recorder_fail.
    recorder.file = nullptr;
    if (fclose(f) != 0) {
        const char *why = strerror(errno);
        unlink(recorder.temp_path);
        fprintf(stderr, "Pjokflyv: cannot write the recording %s: %s; %s is unchanged\n", recorder.temp_path, why,
                recorder.path);
        return;
    }
    // If this fails, both the old file and the complete temporary one remain.
    if (rename(recorder.temp_path, recorder.path) != 0)
        fprintf(stderr, "Pjokflyv: cannot replace %s: %s; the recording is in %s\n", recorder.path, strerror(errno),
                recorder.temp_path);
}

// ---- loading

static bool fail_at(int line, const char *fmt, ...) {
    // Always returns false, so a check can report and refuse in one statement. replay.path must be
    // set beforehand. If the prefix alone fills the buffer, the cut prefix is the whole message.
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
        // Nine digits reach at most 999999999, which fits int32_t, so the sum cannot overflow. A
        // tenth digit is refused even after leading zeros, and on failure neither the position nor
        // the output changes.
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
    // sscanf alone would let through extra blanks, signs, leading zeros and trailing text.
    // Printing the numbers again and comparing catches these: "bane 02" reads as 2, prints as
    // "bane 2" and is refused.
    int v[7];
    if (sscanf(text, "tilstand %d, bane %d, point %d, liv %d, ombord %d, reddet %d/%d", &v[0], &v[1], &v[2], &v[3],
               &v[4], &v[5], &v[6]) != 7)
        return false;
    char again[RESULT_LINE_BYTES];
    snprintf(again, sizeof again, RESULT_FORMAT, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    return strcmp(again, text) == 0;
}

// What the checks must remember from one line to the next. Lines count from 1, so a line number of
// 0 can mean "not seen yet".
struct LoadState {
    int bane_line;  // 0 until "# bane"
    int end_line;   // 0 until "# slut"
    int32_t last_step;
    int last_step_line;
    int32_t action_step;  // step of the last line with 64, -1 when it has been cleared
    // Set by each input line, but it has meaning only while action_step is not -1.
    int action_line;
};

static bool read_bane_line(LoadState *st, const char *text, int line, int32_t level_asked,
                           const char *level_typed) {
    const char *p = skip_blanks(text + strlen("# bane"));
    int32_t level = 0;
    if (!read_count(&p, &level) || *skip_blanks(p) != 0 || level < 1 || level > LEVEL_COUNT)
        return fail_at(line, "'# bane' needs a start level from 1 to %d: %s", LEVEL_COUNT, text);
    if (st->bane_line) return fail_at(line, "a second '# bane' line (the first is line %d)", st->bane_line);
    // The file counts levels from 1 and level_asked from 0: "# bane 3" agrees with 2. A negative
    // level_asked accepts the file's level.
    if (level_asked >= 0 && level_asked != level - 1) {
        if (level_typed)
            return fail_at(line, "the recording starts at level %d, but --bane asks for level %s", level, level_typed);
        return fail_at(line, "the recording starts at level %d, but --bane asks for level %d", level,
                       level_asked + 1);
    }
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
    // The count is one more than the last step's index, so input for step 61 needs at least 62
    // steps.
    if (st->last_step_line && st->last_step >= steps)
        return fail_at(line, "the end line says %d steps, but line %d has input for step %d", steps,
                       st->last_step_line, st->last_step);
    // An action on the very last step needs no clearing line. After one on step 24, a count of 25
    // passes, but 26 needs a line for step 25.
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
    // Remembers where the first number stopped, so that the test below can demand a blank between
    // the two.
    const char *gap = p;
    p = skip_blanks(p);
    ok = ok && p != gap && read_count(&p, &bits) && *skip_blanks(p) == 0;
    if (!ok) return fail_at(line, "expected 'step bits' (two numbers) or a '#' comment: %s", text);
    if (!st->bane_line) return fail_at(line, "an input line before the '# bane' line");
    if (st->end_line) return fail_at(line, "an input line after the end line (line %d)", st->end_line);
    // Also protects the cast to uint8_t below: 257 would otherwise be stored as 1.
    if (bits & ~REPLAY_BITS_MASK)
        return fail_at(line, "bits %d: only 1, 2, 4, 8 and 64 may be set", bits);
    // Steps must rise strictly, because replay_next_input waits for an exact match at its cursor.
    // A repeated or earlier step would never match and would hold back every event after it.
    if (st->last_step_line && step <= st->last_step)
        return fail_at(line, "step %d does not come after step %d of line %d", step, st->last_step,
                       st->last_step_line);
    // The line for the next step may carry another action; it only has to exist. The message
    // points to the action's line, where the gap begins.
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

enum LineRead { LINE_OK, LINE_END, LINE_CUT_OFF, LINE_TOO_LONG, LINE_NUL, LINE_ERROR };

// one line into text without its newline; *column: where a NUL byte stands
static LineRead read_line(FILE *f, char *text, size_t size, int *column) {
    size_t len = 0;
    int c;
    while ((c = getc(f)) != EOF) {
        if (c == '\n') {
            text[len] = 0;
            return LINE_OK;
        }
        // A NUL inside the text would end it early for the string functions that check the line.
        if (c == 0) {
            *column = (int)len + 1;
            return LINE_NUL;
        }
        // room for the text, its newline and the end mark
        if (len == size - 2) return LINE_TOO_LONG;
        text[len++] = (char)c;
    }
    if (ferror(f)) return LINE_ERROR;
    text[len] = 0;
    // The recorder ends its lines with a newline, so a last line without one is refused even if it
    // reads well: "120 6" may be the start of "120 64".
    return len == 0 ? LINE_END : LINE_CUT_OFF;
}

static bool read_replay_file(FILE *f, int32_t level_asked, const char *level_typed) {
    LoadState st = {0, 0, -1, 0, -1, 0};
    char text[REPLAY_LINE_BYTES];
    int line = 0;
    for (;;) {
        int column = 0;
        LineRead got = read_line(f, text, sizeof text, &column);
        if (got == LINE_END) break;
        line++;
        if (got == LINE_CUT_OFF) return fail_at(line, "the file ends inside this line (cut off?)");
        if (got == LINE_TOO_LONG) return fail_at(line, "longer than %d bytes", REPLAY_LINE_BYTES - 2);
        if (got == LINE_NUL) return fail_at(line, "a NUL byte in column %d: not a text file", column);
        if (got == LINE_ERROR) return fail_at(line, "read error: %s", strerror(errno));
        size_t len = strlen(text);
        // Accepts files with CR LF line ends; the result text would not match with the CR left on.
        if (len > 0 && text[len - 1] == '\r') text[--len] = 0;
        const char *p = skip_blanks(text);
        bool ok = true;
        if (*p == 0) continue;
        // Tested from the first column, so an indented "# bane 1" is an ordinary comment. Comments
        // and blank lines are also allowed after the end line.
        if (starts_with(text, "# bane "))
            ok = read_bane_line(&st, text, line, level_asked, level_typed);
        else if (starts_with(text, "# slut "))
            ok = read_end_line(&st, text, line);
        else if (*p == '#')
            continue;
        else
            ok = read_step_line(&st, text, line);
        if (!ok) return false;
    }
    if (!st.bane_line) return fail_at(line > 0 ? line : 1, "no '# bane' line: not a recording");
    if (!st.end_line) return fail_at(line, "the file ends without its '# slut' line (cut off?)");
    return true;
}

bool load_replay_stream(FILE *f, const char *path, int32_t level_asked, const char *level_typed) {
    replay = Replay{};
    // Keeps the pointer, not a copy, so the caller's text must last as long as messages may name
    // it.
    replay.path = path;
    bool ok = read_replay_file(f, level_asked, level_typed);
    replay.loaded = ok;
    rewind_replay();
    return ok;
}

bool load_replay(const char *path, int32_t level_asked, const char *level_typed) {
    replay = Replay{};
    replay.path = path;
    FILE *f = fopen(path, "r");
    if (!f) {
        snprintf(replay.error, sizeof replay.error, "%s: cannot read the recording: %s", path, strerror(errno));
        return false;
    }
    struct stat st;
    // Opening a folder for reading can succeed, with only the reads failing, so it is caught here
    // with a plainer message.
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        snprintf(replay.error, sizeof replay.error, "%s: cannot read the recording: it is a folder", path);
        fclose(f);
        return false;
    }
    bool ok = load_replay_stream(f, path, level_asked, level_typed);
    fclose(f);
    return ok;
}

// ---- playback

void rewind_replay(void) {
    // Leaves the event table and counts alone, so the same recording can be played again without
    // loading.
    replay.step = 0;
    replay.next_event = 0;
    replay.bits = 0;
}

// Takes up an event when its step comes and otherwise repeats the bits held. With lines "24 64"
// and "25 0", calls 0 to 23 give no input, call 24 the action and call 25 nothing.
StepInput replay_next_input(void) {
    if (replay.next_event < replay.event_count && replay_events[replay.next_event].step == replay.step) {
        replay.bits = replay_events[replay.next_event].bits;
        replay.next_event++;
    }
    replay.step++;
    return decode_step_bits(replay.bits);
}

// Turns true as soon as the last input is handed out, so that step must still be played before
// replay_check. A recording of 0 steps is done at once.
bool replay_done(void) { return replay.step >= replay.step_count; }

// Compares whole texts, so a difference in any one of the seven numbers counts as drift.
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
