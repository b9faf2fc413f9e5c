// Recordings as text: the writer, the loader, playback and the checker; the
// format is described in recording.h.
#include "game/recording.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "bot/bot.h"

// Turns the inputs of a game into text and back, and replays such a text to see whether it ends in
// the same result. The recorder appends a line where the input changes; load_recording checks the
// whole text once, and playback then reads the same text again line by line, relying on that
// check. Playing needs load_recording, then start_game with the recording's level, then
// replay_one_step until recording_done, as check_recording does. This format string is shared by
// the writer, the loader's test of the end line and the final comparison, so the three must change
// together.
static const char RESULT_FORMAT[] = "tilstand %d, bane %d, point %d, liv %d, ombord %d, reddet %d/%d";

void format_result_line(char *out, size_t size) {
    snprintf(out, size, RESULT_FORMAT, game.phase, game.level + 1, game.score, game.lives, get_on_board(),
             game.rescued, game.required);
}

// The fields are tested only for nonzero, so two inputs that differ just in which nonzero value
// they hold give the same bits.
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

// Copies the text byte by byte, writing control bytes as escapes, so a tab becomes \x09. The
// result is terminated unless size is 0, and length rules instead of a NUL, which is escaped like
// the other control bytes.
void quote_outside_text(char *out, size_t size, const char *text, size_t length) {
    if (size == 0) return;
    size_t n = 0;
    for (size_t i = 0; i < length; i++) {
        const uint8_t c = (uint8_t)text[i];
        // a terminal acts on these: the escape of a title change, a clear screen
        const bool c1 = c == 0xC2 && i + 1 < length && (uint8_t)text[i + 1] >= 0x80 && (uint8_t)text[i + 1] <= 0x9F;
        if (c < 0x20 || c == 0x7F || c1) {
            const int bytes = c1 ? 2 : 1;
            // An escape goes in whole or not at all, with a byte kept for the end mark. With size
            // 10, an escape at n = 5 fills 5 to 8 and still fits; at n = 6 it does not. The two
            // bytes of a C1 character need 8 places together.
            if (n + 4 * (size_t)bytes >= size) break;
            for (int k = 0; k < bytes; k++) {
                snprintf(out + n, 5, "\\x%02x", (uint8_t)text[i + (size_t)k]);
                n += 4;
            }
            // The loop's own increment steps over the last byte.
            i += (size_t)bytes - 1;
            continue;
        }
        if (n + 1 >= size) break;
        out[n++] = (char)c;
    }
    out[n] = 0;
}

// ---- writing

enum { END_LINE_ROOM = 256 };  // the end line always fits after the last input line

static void recorder_put(Recorder *r, size_t room, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
// Appends one formatted piece or marks the recording failed. After a failure further calls do
// nothing, so the text ends with the last piece that fitted.
static void recorder_put(Recorder *r, size_t room, const char *fmt, ...) {
    if (r->failed) return;
    va_list args;
    va_start(args, fmt);
    int n = vsnprintf(r->text + r->length, room - r->length, fmt, args);
    va_end(args);
    // vsnprintf returns the length it wanted without the end mark, so n equal to the space left
    // already means a cut. The cut piece is taken off again by ending the text at the old length.
    if (n < 0 || (size_t)n >= room - r->length) {
        r->failed = 1;
        r->text[r->length] = 0;
        return;
    }
    r->length += (size_t)n;
}

void recorder_start(Recorder *r, int32_t start_level_index) {
    r->active = 1;
    // Must be cleared before recorder_put, which writes nothing while it is set.
    r->failed = 0;
    r->steps = 0;
    r->events = 0;
    r->last_bits = 0;
    r->length = 0;
    r->drained = 0;
    // All but the end line is held to the buffer less END_LINE_ROOM, which keeps that room free
    // for recorder_finish.
    recorder_put(r, sizeof r->text - END_LINE_ROOM, "# pjokflyv " PJOK_VERSION " simulering %d\n# bane %d\n",
                 (int)SIM_REVISION, (int)start_level_index + 1);
}

// Writes a line when the bits change, numbered with the steps counted before this one. Inputs 0,
// 0, 64, 64, 0 give the lines "2 64", "3 64" and "4 0": the second 64 is written although nothing
// changed, because an action holds for one step only.
void recorder_add_step(Recorder *r, const StepInput *input) {
    if (!r->active || r->failed) return;
    uint8_t bits = encode_step_input(input);
    // after an action the next step always gets its own line, so 64 never holds
    if (bits != r->last_bits || (r->last_bits & REPLAY_BIT_ACTION)) {
        if (r->events >= REPLAY_MAX_EVENTS) {
            r->failed = 1;
            return;
        }
        recorder_put(r, sizeof r->text - END_LINE_ROOM, "%d %d\n", r->steps, bits);
        r->events++;
    }
    r->last_bits = bits;
    // what the loader would refuse is not written
    if (++r->steps > REPLAY_MAX_STEPS) r->failed = 1;
}

// Clearing active first makes a second call do nothing. A failed recording gets no end line, and
// the loader refuses a text without one.
void recorder_finish(Recorder *r) {
    if (!r->active) return;
    r->active = 0;
    char result[RESULT_LINE_BYTES];
    format_result_line(result, sizeof result);
    recorder_put(r, sizeof r->text, "# slut %d skridt: %s\n", r->steps, result);
}

// ---- loading

__attribute__((format(printf, 3, 4))) static bool fail_at(Recording *r, int line, const char *fmt, ...) {
    r->error_line = line;
    va_list args;
    va_start(args, fmt);
    vsnprintf(r->error, sizeof r->error, fmt, args);
    va_end(args);
    return false;
}

// a line of the recording as a message may show it
struct Quoted {
    // Each byte can grow to four characters. take_line yields at most 254 bytes, so 1016
    // characters and the end mark fit.
    char text[4 * REPLAY_LINE_BYTES];
    // A temporary Quoted lives until the end of the full expression, so its text may be passed
    // straight to fail_at but not kept in a pointer for later.
    explicit Quoted(const char *line) { quote_outside_text(text, sizeof text, line, strlen(line)); }
};

static const char *skip_blanks(const char *p) {
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

// plain decimal digits, at most nine of them
static bool read_count(const char **p, int32_t *out) {
    // Works on a copy of the cursor, so on failure neither *p nor *out has changed.
    const char *s = *p;
    int32_t v = 0;
    int digits = 0;
    while (*s >= '0' && *s <= '9') {
        // Nine digits reach 999999999, which an int32_t holds; a tenth could overflow it. Leading
        // zeros count as digits.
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
    // sscanf lets through extra blanks, signs, leading zeros and trailing text. Printing the
    // numbers again and comparing refuses these: "point 007" comes back as "point 7".
    char again[RESULT_LINE_BYTES];
    snprintf(again, sizeof again, RESULT_FORMAT, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    return strcmp(again, text) == 0;
}

// LINE_END is the normal finish with no bytes left. LINE_CUT_OFF means bytes without a closing
// newline, which the loader refuses even if they would make a valid line.
enum LineRead { LINE_OK, LINE_END, LINE_CUT_OFF, LINE_TOO_LONG, LINE_NUL };

// the line at *at into out without its newline (nor a CR before it);
// *column: where a NUL byte stands
static LineRead take_line(const char *text, size_t length, size_t *at, char *out, size_t size, int *column) {
    // With size 256 a line may hold 254 bytes, a CR before the newline included. *at moves past
    // the line on LINE_OK and LINE_CUT_OFF but stays on LINE_TOO_LONG and LINE_NUL, so a caller
    // must stop on those two or it would read the same line for ever.
    size_t len = 0;
    size_t i = *at;
    if (i >= length) return LINE_END;
    for (; i < length; i++) {
        const char c = text[i];
        if (c == '\n') {
            if (len > 0 && out[len - 1] == '\r') len--;
            out[len] = 0;
            *at = i + 1;
            return LINE_OK;
        }
        if (c == 0) {
            *column = (int)len + 1;
            return LINE_NUL;
        }
        // room for the text, its newline and the end mark
        if (len == size - 2) return LINE_TOO_LONG;
        out[len++] = c;
    }
    out[len] = 0;
    *at = length;
    return LINE_CUT_OFF;
}

// What the loader remembers between lines, so that each line can be checked against earlier ones.
// Lines count from 1, which leaves 0 free for "not seen"; steps count from 0, so action_step uses
// -1 instead.
struct LoadState {
    int bane_line;  // 0 until "# bane"
    int end_line;   // 0 until "# slut"
    int32_t last_step;
    int last_step_line;
    int32_t action_step;  // step of the last line with 64, -1 when it has been cleared
    int action_line;
    int32_t max_steps;
};

// "# pjokflyv VERSION simulering REVISION"
static bool read_first_line(Recording *r, const char *text) {
    // The prefix is ten characters long, and the one after it must be a space or the end, so a
    // longer word is not taken for the header. A first line that is no header passes here and is
    // judged by the main loop like the others.
    if (!starts_with(text, "# pjokflyv") || (text[10] != 0 && text[10] != ' ')) return true;
    const char *p = strstr(text, " simulering ");
    // the first line of 0.1.0 named no revision: those games were played by revision 1,
    // whose results are today's
    if (!p) return true;
    p = skip_blanks(p + strlen(" simulering "));
    int32_t revision = 0;
    if (!read_count(&p, &revision) || *skip_blanks(p) != 0)
        return fail_at(r, 1, "'simulering' needs the simulation's revision number: %s", Quoted(text).text);
    // Another revision may give other results from the same inputs, so the text is refused before
    // anything is played.
    if (revision != SIM_REVISION)
        return fail_at(r, 1, "recorded with simulation revision %d; this build replays revision %d", revision,
                       (int)SIM_REVISION);
    r->revision = revision;
    return true;
}

static bool read_bane_line(Recording *r, LoadState *st, const char *text, int line, int32_t level_asked,
                           const char *level_typed) {
    const char *p = skip_blanks(text + strlen("# bane"));
    int32_t level = 0;
    if (!read_count(&p, &level) || *skip_blanks(p) != 0 || level < 1 || level > LEVEL_COUNT)
        return fail_at(r, line, "'# bane' needs a start level from 1 to %d: %s", LEVEL_COUNT, Quoted(text).text);
    if (st->bane_line) return fail_at(r, line, "a second '# bane' line (the first is line %d)", st->bane_line);
    // level_asked counts from 0 and the text from 1, so asking for 0 matches "# bane 1". A
    // negative level_asked accepts either.
    if (level_asked >= 0 && level_asked != level - 1) {
        if (level_typed)
            return fail_at(r, line, "the recording starts at level %d, but --bane asks for level %s", level,
                           Quoted(level_typed).text);
        return fail_at(r, line, "the recording starts at level %d, but --bane asks for level %d", level,
                       level_asked + 1);
    }
    st->bane_line = line;
    r->start_level_index = level - 1;
    return true;
}

static bool read_end_line(Recording *r, LoadState *st, const char *text, int line) {
    if (st->end_line) return fail_at(r, line, "a second '# slut' line (the first is line %d)", st->end_line);
    const char *p = skip_blanks(text + strlen("# slut"));
    int32_t steps = 0;
    if (!read_count(&p, &steps) || !starts_with(p, " skridt: ") || !is_result_line(p + strlen(" skridt: ")))
        return fail_at(r, line, "the end line must read '# slut N skridt: tilstand ..., reddet R/K': %s",
                       Quoted(text).text);
    if (!st->bane_line) return fail_at(r, line, "no '# bane' line before the end line");
    if (steps > st->max_steps)
        return fail_at(r, line, "the game is longer than %d steps (the end line says %d)", st->max_steps, steps);
    // Steps count from 0, so a game of 10 steps can have input up to step 9.
    if (st->last_step_line && st->last_step >= steps)
        return fail_at(r, line, "the end line says %d steps, but line %d has input for step %d", steps,
                       st->last_step_line, st->last_step);
    // An action must be cleared on the following step if the game has one. With 10 steps an action
    // on step 8 needs a line for step 9, while one on step 9 may stand last.
    if (st->action_step >= 0 && st->action_step + 1 < steps)
        return fail_at(r, st->action_line, "the action of step %d is not cleared on step %d", st->action_step,
                       st->action_step + 1);
    // Fits without a cut: is_result_line has matched the same text against a buffer of
    // RESULT_LINE_BYTES.
    snprintf(r->result_line, sizeof r->result_line, "%s", p + strlen(" skridt: "));
    r->step_count = steps;
    st->end_line = line;
    return true;
}

// "step bits": false when the line is not one
static bool parse_step_line(const char *text, int32_t *step, int32_t *bits) {
    // Blanks may stand before, between and after the numbers, but nothing else may follow, so "24
    // 64 1" is not a step line.
    const char *p = skip_blanks(text);
    bool ok = read_count(&p, step);
    const char *gap = p;
    p = skip_blanks(p);
    return ok && p != gap && read_count(&p, bits) && *skip_blanks(p) == 0;
}

static bool read_step_line(Recording *r, LoadState *st, const char *text, int line) {
    int32_t step = 0, bits = 0;
    if (!parse_step_line(text, &step, &bits))
        return fail_at(r, line, "expected 'step bits' (two numbers) or a '#' comment: %s", Quoted(text).text);
    if (!st->bane_line) return fail_at(r, line, "an input line before the '# bane' line");
    if (st->end_line) return fail_at(r, line, "an input line after the end line (line %d)", st->end_line);
    // Also keeps the value within a byte, so the cast in find_next_input loses nothing.
    if (bits & ~REPLAY_BITS_MASK) return fail_at(r, line, "bits %d: only 1, 2, 4, 8 and 64 may be set", bits);
    if (st->last_step_line && step <= st->last_step)
        return fail_at(r, line, "step %d does not come after step %d of line %d", step, st->last_step,
                       st->last_step_line);
    // After "24 64" the next input line must be for step 25. The error names the line of the
    // action, not the present one.
    if (st->action_step >= 0 && step != st->action_step + 1)
        return fail_at(r, st->action_line, "the action of step %d is not cleared on step %d", st->action_step,
                       st->action_step + 1);
    if (r->event_count >= REPLAY_MAX_EVENTS) return fail_at(r, line, "more than %d input lines", REPLAY_MAX_EVENTS);
    r->event_count++;
    st->last_step = step;
    st->last_step_line = line;
    // A run of actions passes because each one takes the place of the one before: "24 64", "25
    // 64", "26 0".
    st->action_step = (bits & REPLAY_BIT_ACTION) ? step : -1;
    st->action_line = line;
    return true;
}

// where the lines begin: after a byte-order mark, as the save files do
static size_t text_start(const char *text, size_t length) {
    return length >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

static bool read_recording(Recording *r, int32_t level_asked, const char *level_typed, int32_t max_steps) {
    if (r->length > RECORDING_TEXT_BYTES)
        return fail_at(r, 0, "larger than %d bytes: not a recording this build can replay", (int)RECORDING_TEXT_BYTES);
    // A caller can lower the step limit but not raise it above REPLAY_MAX_STEPS.
    LoadState st = {0, 0, -1, 0, -1, 0, max_steps < REPLAY_MAX_STEPS ? max_steps : (int32_t)REPLAY_MAX_STEPS};
    char text[REPLAY_LINE_BYTES];
    size_t at = text_start(r->text, r->length);
    int line = 0;
    for (;;) {
        int column = 0;
        LineRead got = take_line(r->text, r->length, &at, text, sizeof text, &column);
        if (got == LINE_END) break;
        line++;
        if (got == LINE_CUT_OFF) return fail_at(r, line, "the file ends inside this line (cut off?)");
        if (got == LINE_TOO_LONG) return fail_at(r, line, "longer than %d bytes", REPLAY_LINE_BYTES - 2);
        if (got == LINE_NUL) return fail_at(r, line, "a NUL byte in column %d: not a text file", column);
        if (line == 1 && !read_first_line(r, text)) return false;
        const char *p = skip_blanks(text);
        bool ok = true;
        if (*p == 0) continue;
        // These tests look at text rather than p, so the two keywords count only at the very start
        // of a line. An indented "# bane 1" falls through to the comment branch and is ignored.
        if (starts_with(text, "# bane "))
            ok = read_bane_line(r, &st, text, line, level_asked, level_typed);
        else if (starts_with(text, "# slut "))
            ok = read_end_line(r, &st, text, line);
        else if (*p == '#')
            continue;
        else
            ok = read_step_line(r, &st, text, line);
        if (!ok) return false;
    }
    if (!st.bane_line) return fail_at(r, line > 0 ? line : 1, "no '# bane' line: not a recording");
    if (!st.end_line) return fail_at(r, line, "the file ends without its '# slut' line (cut off?)");
    return true;
}

bool load_recording(Recording *r, const char *text, size_t length, int32_t level_asked, const char *level_typed,
                    int32_t max_steps) {
    *r = Recording{};
    r->text = text;
    r->length = length;
    // Stands for texts whose first line names no revision; read_first_line accepts no other.
    r->revision = SIM_REVISION;
    if (!read_recording(r, level_asked, level_typed, max_steps)) {
        // With step and step_count both 0, recording_done is true at once for a refused text. The
        // error and its line stay for the caller.
        r->revision = 0;
        r->step_count = 0;
        r->length = 0;
        return false;
    }
    rewind_recording(r);
    return true;
}

// ---- playback

// the next input line from next_at on; the text was checked whole by the loader
static void find_next_input(Recording *r) {
    char text[REPLAY_LINE_BYTES];
    int column = 0;
    // Set first, so that running out of text leaves -1 and the last bits hold to the end of the
    // game.
    r->next_step = -1;
    while (take_line(r->text, r->length, &r->next_at, text, sizeof text, &column) == LINE_OK) {
        const char *p = skip_blanks(text);
        int32_t step = 0, bits = 0;
        if (*p == 0 || *p == '#' || !parse_step_line(text, &step, &bits)) continue;
        r->next_step = step;
        r->next_bits = (uint8_t)bits;
        return;
    }
}

// Resets the recording only; the game must be started again separately, or the inputs meet the
// wrong state.
void rewind_recording(Recording *r) {
    r->step = 0;
    r->bits = 0;
    r->autopilot_steps = 0;
    // Playback must skip the same byte-order mark as the loader, or the first line would be read
    // differently.
    r->next_at = text_start(r->text, r->length);
    find_next_input(r);
}

StepInput recording_next_input(Recording *r) {
    // The bits change only on the step a line names. With "24 64" and "25 0", steps 0 to 23 give
    // 0, step 24 gives 64 and step 25 gives 0 again.
    if (r->next_step >= 0 && r->next_step == r->step) {
        r->bits = r->next_bits;
        find_next_input(r);
    }
    r->step++;
    return decode_step_bits(r->bits);
}

bool recording_done(const Recording *r) { return r->step >= r->step_count; }

void replay_one_step(Recording *r) {
    StepInput input = recording_next_input(r);
    // the autopilot only looks: what it would press is compared, never played
    StepInput bot;
    // Asked before step_game, so the autopilot decides on the same state the recorded input was
    // given for.
    autopilot_step(&bot);
    if (encode_step_input(&bot) == encode_step_input(&input)) r->autopilot_steps++;
    step_game(&input);
}

void fill_replay_check(const Recording *r, ReplayCheck *out) {
    *out = ReplayCheck{};
    out->loaded = 1;
    out->revision = r->revision;
    format_result_line(out->result_line, sizeof out->result_line);
    snprintf(out->recorded_line, sizeof out->recorded_line, "%s", r->result_line);
    // A replay stopped halfway does not agree, even if the result lines happen to match.
    out->agrees = recording_done(r) && strcmp(out->result_line, out->recorded_line) == 0;
    out->start_level = r->start_level_index + 1;
    out->level = game.level + 1;
    out->phase = game.phase;
    out->score = game.score;
    out->lives = game.lives;
    out->steps = r->step;
    // The count over the whole game, whereas the result line holds game.rescued, which setup_level
    // sets back to 0.
    out->rescued = game.rescued_total;
    out->autopilot_steps = r->autopilot_steps;
    out->autopilot_share = r->step > 0 ? (float)r->autopilot_steps / (float)r->step : 0.0f;
}

void format_recording_error(const Recording *r, char *out, size_t size) {
    if (r->error_line > 0)
        snprintf(out, size, "line %d: %s", r->error_line, r->error);
    else
        snprintf(out, size, "%s", r->error);
}

bool check_recording(const char *text, size_t length, ReplayCheck *out) {
    Recording r;
    if (!load_recording(&r, text, length)) {
        *out = ReplayCheck{};
        out->error_line = r.error_line;
        format_recording_error(&r, out->error, sizeof out->error);
        return false;
    }
    // Comes after loading because it replaces this thread's game; a refused text leaves that game
    // as it was.
    start_game(r.start_level_index);
    while (!recording_done(&r)) replay_one_step(&r);
    fill_replay_check(&r, out);
    return out->agrees != 0;
}
