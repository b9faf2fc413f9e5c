// app.h -- start-up, options, save files and the program's modes.
#pragma once

#include <cstdint>

struct HighScoreEntry {
    char name[16];
    int32_t score;
    int32_t level;  // 1-based level reached
};

struct LaunchOptions {
    uint32_t start_level_index;
    int fullscreen;
    int fixed_scale;
    int test_steps;
    const char *script_path;
    const char *output_dir;
    const char *title_image_path;
    const char *language_option;
    const char *record_path;  // --optag: record every game of interactive play
    const char *replay_path;  // --afspil: play a recording back
    int start_level_given;    // --bane was on the command line
};

enum { HIGH_SCORE_ROWS = 10 };

extern LaunchOptions launch_options;
extern bool bot_enabled;
extern char save_dir[900];
extern char high_score_path[1024];
extern char settings_path[1024];
extern char saved_language[16];
extern HighScoreEntry high_scores[HIGH_SCORE_ROWS];
extern const HighScoreEntry DEFAULT_HIGH_SCORES[HIGH_SCORE_ROWS];

int app_main(int argc, char **argv);
// false when the usage text is due (unknown option or a missing value)
bool parse_options(int argc, char **argv, LaunchOptions *opt);
void prepare_save_dir(void);
void read_high_scores(void);
// the code of the last "sprog" line, or null
const char *read_settings(void);

// the modes; each returns the exit status
int run_test_mode(void);
int run_title_export(const char *path);
int run_interactive(void);
// JULEN_LYDPROEVE: all five tracks, 12 s each, as raw samples; returns the exit status
int run_sound_test(const char *path);
