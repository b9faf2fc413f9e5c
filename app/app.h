// app.h -- start-up, options, save files and the program's modes.
#pragma once

#include <cstdint>
#include <cstdio>

#include <SDL2/SDL.h>

#include "game/game.h"

struct HighScoreEntry {
    char name[16];
    int32_t score;
    int32_t level;  // 1-based level reached
};

struct LaunchOptions {
    uint32_t start_level_index;
    int fullscreen;
    int fixed_scale;
    int autopilot;  // --bot: the autopilot flies the headless run
    int test_steps;
    const char *script_path;
    const char *output_dir;
    const char *title_image_path;
    const char *language_option;
    const char *record_path;  // --optag: record every game of interactive play
    const char *replay_path;  // --afspil: play a recording back
    int start_level_given;    // --bane was on the command line
    const char *start_level_text;  // as typed
    // when parsing stops: the usage is due, and what is wrong (empty for --help)
    int show_usage;
    char problem[256];
};

enum {
    HIGH_SCORE_ROWS = 10,
    MAX_FIXED_SCALE = 20,  // a 20000 x 14720 window: SDL refuses what the display cannot take
    SCRIPT_MAX_STEPS = 200000,
    // ten rows of at most 11 + 1 + 11 + 1 + 15 + 1 bytes
    HIGH_SCORE_TEXT_BYTES = 512,
};

extern LaunchOptions launch_options;
extern char save_dir[900];
extern char high_score_path[1024];
extern char settings_path[1024];
extern char saved_language[16];
extern HighScoreEntry high_scores[HIGH_SCORE_ROWS];
extern const HighScoreEntry DEFAULT_HIGH_SCORES[HIGH_SCORE_ROWS];

int app_main(int argc, char **argv);
// false when the program stops here: --help, an unknown option, a missing
// or unusable value (opt->show_usage and opt->problem say which)
bool parse_options(int argc, char **argv, LaunchOptions *opt);
void prepare_save_dir(void);
// The high-score file: its first ten lines that parse fill rows 0, 1, ...
// in turn (a line that does not parse takes no row), the rows it does not
// fill keep what they held (the built-in table), and then the table is
// sorted best first, rows of equal score in their order. Lines are read
// whole, however long. A path that is not a regular file (a named pipe, a
// folder) is not read: one line on stderr, and the table stays.
void read_high_scores(void);
// the code of the last "sprog" line, or null; read as above
const char *read_settings(void);
// the same from an open file; a leading byte-order mark is skipped
void read_high_scores_from(FILE *f);
const char *read_settings_from(FILE *f);
// one line of the high-score file; false (row untouched) when it does not
// parse. The name is cut to at most 15 bytes between two UTF-8 characters,
// and a "\r" at its end (a CRLF file) is dropped.
bool parse_high_score_line(const char *line, HighScoreEntry *row);
// the ten rows as the file holds them; the length, or -1 when size is too small
int format_high_score_text(char *text, size_t size);

// the test script: 0 or an errno value (EISDIR for a folder)
int open_test_script(const char *path, FILE **out);
// reads the script into the step tables; false when it stopped at
// SCRIPT_MAX_STEPS lines with more to come
bool read_test_script_from(FILE *f);
// the input of step i from the tables: bits hold until a line changes them
StepInput script_step_input(int step, int32_t *bits, int32_t *previous_bits);
bool script_snapshot_at(int step);
bool script_entry_at(int step);
// a 1000 x 736 surface as a BMP file; false (said on stderr, no file left) when it could not
bool save_surface_bmp(SDL_Surface *surface, const char *path);

// the modes; each returns the exit status
// script: the open test script or null; it is closed
int run_test_mode(FILE *script);
int run_title_export(const char *path);
int run_interactive(void);
// JULEN_LYDPROEVE: all five tracks, 12 s each, as raw samples; returns the exit status
int run_sound_test(const char *path);
