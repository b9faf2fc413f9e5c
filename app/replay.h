// replay.h -- recording the inputs of a game and playing them back.
//
// The simulation is deterministic, so a game is its start level plus the
// StepInput of every step_game call. A recording is a text file in the line
// format of the test script:
//
//   # pjokflyv 0.1.0
//   # bane 1
//   24 64
//   25 0
//   61 5
//   # slut 2681 skridt: tilstand 1, bane 2, point 1000, liv 2, ombord 0, reddet 0/2
//
// "step bits" lines: 1 right, 2 left, 4 up, 8 down, 64 action. Steps count
// the game's step_game calls from 0; a line's bits hold until the next line
// (all 0 before the first). A line is written when the bits differ from the
// step before, and always on the step after an action, so 64 never carries
// over to a step it was not given on. "# slut" closes the file with the
// number of steps and the result line of the game at that moment.
//
// Recording (interactive play, --optag):
//   recorder_begin(path, level)   when a game starts; lines go to "path.tmp"
//                                 (through a symbolic link: beside its target)
//   recorder_step(&input)         after each step_game, with its input
//   recorder_end()                the end line, then "path.tmp" is renamed
//                                 over path; a crash leaves the game so far
//                                 in "path.tmp" and the previous one in path;
//                                 a failed write drops "path.tmp" and says so
//
// Playback (--afspil):
//   load_replay(path, level)      checks the whole file before anything runs;
//                                 false with replay.error "path:line: why"
//   replay_next_input()           the input of the next step, until replay_done()
//   replay_check()                compares the result lines, says so on stderr
//
// Nothing here allocates: the file's lines go into a fixed table.
#pragma once

#include <cstdint>
#include <cstdio>

#include "game/game.h"

// PJOK_VERSION comes from the build (the project's version)
#ifndef PJOK_VERSION
#define PJOK_VERSION "unknown"
#endif

enum {
    REPLAY_BIT_ACTION = 64,
    REPLAY_BITS_MASK = INPUT_RIGHT | INPUT_LEFT | INPUT_UP | INPUT_DOWN | REPLAY_BIT_ACTION,
    REPLAY_MAX_EVENTS = 1 << 20,
    REPLAY_LINE_BYTES = 256,
    REPLAY_PATH_BYTES = 1024,
    REPLAY_ERROR_BYTES = 1400,
    RESULT_LINE_BYTES = 128,
};

struct Recorder {
    FILE *file;  // null while no game is recorded
    char path[REPLAY_PATH_BYTES];  // the file replaced at the end: links followed
    char temp_path[REPLAY_PATH_BYTES + 8];
    int32_t steps;  // step_game calls recorded so far
    uint8_t last_bits;
};

struct ReplayEvent {
    int32_t step;
    uint8_t bits;
};

struct Replay {
    int loaded;
    const char *path;
    int32_t start_level_index;
    int32_t step_count;  // from the end line
    int32_t event_count;
    char result_line[RESULT_LINE_BYTES];
    char error[REPLAY_ERROR_BYTES];
    // playback
    int playing;  // a replay runs in the window
    int32_t step;  // steps played so far
    int32_t next_event;
    uint8_t bits;
};

extern Recorder recorder;
extern Replay replay;
extern ReplayEvent replay_events[REPLAY_MAX_EVENTS];

// the result line of the headless run for the game as it stands, without newline
void format_result_line(char *out, size_t size);

// recording bits of a step's input, and back
uint8_t encode_step_input(const StepInput *input);
StepInput decode_step_bits(uint8_t bits);

// false (with a message on stderr) when path.tmp cannot be written; the game is then not recorded
bool recorder_begin(const char *path, int32_t start_level_index);
void recorder_step(const StepInput *input);
// no-op when no game is recorded
void recorder_end(void);

// level_asked: the --bane level index, or -1 when not given; it must agree
// with the file's "# bane". level_typed: the --bane text as given, for the
// refusal message (null: the level asked)
bool load_replay(const char *path, int32_t level_asked, const char *level_typed = nullptr);
// the same from an open file, path only naming it in messages
bool load_replay_stream(FILE *f, const char *path, int32_t level_asked, const char *level_typed);
// back to step 0 of the loaded file
void rewind_replay(void);
StepInput replay_next_input(void);
bool replay_done(void);
// true when the game's result line is the recorded one; one line on stderr either way
bool replay_check(void);
