// replay.h -- recording games to a file and replaying a file (--optag, --afspil).
//
// The format, the recorder's text and the loader are the simulation's
// (game/recording.h); this side reads and writes the files.
//
// Recording (--optag, in the window and in headless runs):
//   recorder_begin(path, level)   when a game starts; lines go to "path.tmp"
//                                 (through a symbolic link: beside its target);
//                                 a null path records into memory only (the page)
//   recorder_step(&input)         after each step_game, with its input
//   recorder_end()                the end line, then "path.tmp" is renamed
//                                 over path; a crash leaves the game so far
//                                 in "path.tmp" and the previous one in path;
//                                 a failed write drops "path.tmp" and says so
//
// Playback (--afspil):
//   load_replay(path, level)      reads the file and checks it whole before
//                                 anything runs; false with replay.error
//                                 "path:line: why"
//   replay.rec                    then plays it (replay_one_step)
//   replay_check()                compares the result lines, says so on stderr
#pragma once

#include <cstdint>
#include <cstdio>

#include "game/recording.h"

enum {
    REPLAY_PATH_BYTES = 1024,
};

// the file side of the recorder; the text is in `recording`
struct RecordFile {
    FILE *file;  // null while no game goes to a file
    char path[REPLAY_PATH_BYTES];  // the file replaced at the end: links followed
    char temp_path[REPLAY_PATH_BYTES + 8];
};

struct Replay {
    int loaded;
    const char *path;
    Recording rec;
    char error[REPLAY_ERROR_BYTES + REPLAY_PATH_BYTES];
    int playing;  // a replay runs in the window
};

extern Recorder recording;  // the text of the game recorded last
extern RecordFile record_file;
extern Replay replay;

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
// true when the game's result line is the recorded one; one line on stderr either way
bool replay_check(void);
