// recording.h -- a game as text: writing it, reading it, replaying and checking it.
//
// The simulation is deterministic, so a game is its start level plus the
// StepInput of every step_game call. A recording holds them in the line
// format of the test script:
//
//   # pjokflyv 0.1.0 simulering 1
//   # bane 1
//   24 64
//   25 0
//   61 5
//   # slut 2681 skridt: tilstand 1, bane 2, point 1000, liv 2, ombord 0, reddet 0/2
//
// The first line names the program's version and the simulation revision the
// game was played with. "step bits" lines: 1 right, 2 left, 4 up, 8 down, 64
// action. Steps count the game's step_game calls from 0; a line's bits hold
// until the next line (all 0 before the first). A line is written when the
// bits differ from the step before, and always on the step after an action,
// so 64 never carries over to a step it was not given on. "# slut" closes the
// text with the number of steps and the result line of the game at that moment.
//
// Everything here works on text in memory; files are the program's business
// (app/replay.h). Nothing allocates: the recorder writes into its own fixed
// buffer and a loaded recording reads the caller's text in place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/game.h"

// PJOK_VERSION comes from the build (the project's version)
#ifndef PJOK_VERSION
#define PJOK_VERSION "unknown"
#endif

enum { SIM_REVISION = 1 };  // raised whenever the simulation's results change

enum {
    REPLAY_BIT_ACTION = 64,
    REPLAY_BITS_MASK = INPUT_RIGHT | INPUT_LEFT | INPUT_UP | INPUT_DOWN | REPLAY_BIT_ACTION,
    REPLAY_MAX_EVENTS = 1 << 20,  // input lines
    // about 19 hours of play: the most a check may cost (a caller may ask for less)
    REPLAY_MAX_STEPS = 1 << 22,
    REPLAY_LINE_BYTES = 256,
    REPLAY_ERROR_BYTES = 1400,
    RESULT_LINE_BYTES = 128,
    // the longest text: room for REPLAY_MAX_EVENTS lines as the recorder writes them
    RECORDING_TEXT_BYTES = 1 << 24,
};

// ---- checking a recording: the entry point for a verifier

struct ReplayCheck {
    int32_t loaded;                          // 0: error holds the loader's reason, nothing ran
    char error[REPLAY_ERROR_BYTES];          // e.g. "line 812: step 40 does not come after ..." (no path)
    char result_line[RESULT_LINE_BYTES];     // the replay's result line ("tilstand 4, bane 7, point ...")
    char recorded_line[RESULT_LINE_BYTES];   // the recording's own end line
    int32_t agrees;                          // recorded_line equals result_line
    int32_t start_level;                     // counted from 1
    int32_t level;                           // level reached, counted from 1 (the result line's bane)
    int32_t phase, score, lives, steps, rescued;  // rescued: people rescued over the whole game
    int32_t autopilot_steps;                 // steps where the recorded input equals the autopilot's
    float autopilot_share;                   // autopilot_steps / steps (0 when steps is 0)
    int32_t revision;                        // the recording's simulation revision (0 when not loaded)
    int32_t error_line;                      // the line error names, 0 for the whole text
};

// Loads the text, plays every step to the recording's end with the autopilot
// deciding beside it (it changes nothing), and fills *out; false when the
// text was refused (out->loaded 0) or the replay does not agree with it.
// text need not be NUL-terminated. Thread-safe: any number of threads may
// check at once; each plays in its own thread's `game`, which is left at the
// game's end. Costs at most REPLAY_MAX_STEPS steps, allocates nothing.
bool check_recording(const char *text, size_t length, ReplayCheck *out);

// ---- loading and playing back step by step (what check_recording is made of)

// A loaded recording. It reads the caller's text in place: the text must
// stay as it is while the recording plays.
struct Recording {
    const char *text;
    size_t length;
    int32_t revision;
    int32_t start_level_index;
    int32_t step_count;  // from the end line
    int32_t event_count;
    char result_line[RESULT_LINE_BYTES];  // the recorded one
    // a refusal: the line (0: the whole text) and why, with outside text escaped
    int32_t error_line;
    char error[REPLAY_ERROR_BYTES - 32];  // room for "line N: " before it
    // playback
    int32_t step;  // steps played so far
    size_t next_at;  // where the next input line is looked for
    int32_t next_step;  // its step, -1 when there is none
    uint8_t next_bits;
    uint8_t bits;
    int32_t autopilot_steps;  // steps played whose input the autopilot would have given
};

// Checks the whole text before anything runs; false with error and
// error_line set. A leading UTF-8 byte-order mark is skipped. level_asked:
// the level index the caller wants (-1: any); level_typed: how it was typed,
// for the refusal (null: the level asked). max_steps: a longer game is
// refused (at most REPLAY_MAX_STEPS).
bool load_recording(Recording *r, const char *text, size_t length, int32_t level_asked = -1,
                    const char *level_typed = nullptr, int32_t max_steps = REPLAY_MAX_STEPS);
// a refusal as check_recording gives it: "line N: why", or "why" for the whole text
void format_recording_error(const Recording *r, char *out, size_t size);
// back to step 0 of the loaded text
void rewind_recording(Recording *r);
// the input of the next step, until recording_done
StepInput recording_next_input(Recording *r);
bool recording_done(const Recording *r);
// the next step: its input, compared with what the autopilot would give, into step_game
void replay_one_step(Recording *r);
// the outcome of the game as it stands now against the recording
void fill_replay_check(const Recording *r, ReplayCheck *out);

// ---- writing

// The recorder writes its text into its own buffer; the caller takes what is
// new (text + drained up to length) whenever it likes, and may keep the whole
// text of the last game. It lives as long as the caller keeps it; it is large
// (RECORDING_TEXT_BYTES), so keep it static, never on a stack.
struct Recorder {
    int32_t active;  // a game is being recorded
    int32_t failed;  // the game outgrew what a recording may hold: it is not recorded
    int32_t steps;   // step_game calls recorded so far
    int32_t events;  // input lines so far
    uint8_t last_bits;
    size_t length;   // bytes of text
    size_t drained;  // bytes the caller has taken
    char text[RECORDING_TEXT_BYTES];
};

// a fresh text with the first lines; the previous text is dropped
void recorder_start(Recorder *r, int32_t start_level_index);
// after each step_game, with its input
void recorder_add_step(Recorder *r, const StepInput *input);
// the end line from the game as it stands; the recorder is then inactive
void recorder_finish(Recorder *r);

// ---- shared pieces

// the result line of the headless run for the game as it stands, without newline
void format_result_line(char *out, size_t size);
// recording bits of a step's input, and back
uint8_t encode_step_input(const StepInput *input);
StepInput decode_step_bits(uint8_t bits);
// text for a message: control bytes (C0, DEL, UTF-8 C1) as \xNN, cut at size
void quote_outside_text(char *out, size_t size, const char *text, size_t length);
