// Program entry: options, the built-in high scores, the save directory, and
// the choice of one of the four modes.
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "app/file_write.h"
#include "app/replay.h"
#include "game/game.h"
#include "text/language.h"

// Starts the program: it reads the command line, checks the inputs, loads the scores, picks a
// language and hands over to one of four modes. app_main drives it in a fixed order: parse_options
// fills launch_options, then the recording, the recording target and the test script are checked,
// and only then are the save paths set and the saved data read. A refused option or an unusable
// file among these ends the run with code 2 before a mode starts. A bad level or language only
// prints a warning and falls back.
LaunchOptions launch_options;
char save_dir[900];
char high_score_path[1024];
char settings_path[1024];
char saved_language[16];
HighScoreEntry high_scores[HIGH_SCORE_ROWS];

// Best first, as the title screen numbers the rows by their index. Scores fall by 700 a row and
// the level is score / 700 + 1, so 7000 goes with 11 and 700 with 2.
const HighScoreEntry DEFAULT_HIGH_SCORES[HIGH_SCORE_ROWS] = {
    {"Pjok", 7000, 11},      {"Rotoren", 6300, 10},        {"Stigen", 5600, 9},     {"Vandbomben", 4900, 8},
    {"Vindposen", 4200, 7},  {"Piloten", 3500, 6},         {"Landingspladsen", 2800, 5},
    {"Brandhanen", 2100, 4}, {"Gnisten", 1400, 3},         {"Faldskærmen", 700, 2},
};

// Goes to stdout, even when a refused option brought it up, and names only part of what
// parse_options accepts: --bot, --test and --optag, for example, are left out.
static void print_usage(const char *program) {
    printf("Pjokflyv\n\nBrug: %s [--bane N] [--fuldskaerm] [--skala N] "
           "[--sprog da|sv|nb|fi|is|en|de|nl|fr|it|es|pt|pt_BR|pl|cs|hu|ro|el|tr|uk|he|ar|fa|ur|hi|bn|th|vi|id|ko|ja|zh]\n",
           program);
}

// false with opt->problem set
__attribute__((format(printf, 3, 4))) static bool refuse(LaunchOptions *opt, bool usage, const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // A long argument is cut to fit. app_main takes a non-empty problem as the sign of an error,
    // which separates a refusal from --help.
    vsnprintf(opt->problem, sizeof opt->problem, fmt, args);
    va_end(args);
    opt->show_usage = usage;
    return false;
}

// a whole number in the int range: strtol's blanks and sign, nothing after
static bool whole_number(const char *text, long *out) {
    // strtol reports overflow through errno but does not clear it, so an old ERANGE would refuse a
    // good number.
    errno = 0;
    char *end;
    long v = strtol(text, &end, 10);
    // p passes the blanks and the sign to prove that a digit follows. For an empty text strtol
    // returns 0 with end at the terminator, which would otherwise pass as the number 0.
    const char *p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
    if (*p == '+' || *p == '-') p++;
    // "12x" fails on *end, and 3000000000 on the int range, or on ERANGE where long has 32 bits.
    if (!(*p >= '0' && *p <= '9') || *end != 0 || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    *out = v;
    return true;
}

// --bane: false (level 1) for anything but a whole number from 1 to 50
static bool read_level(const char *text, uint32_t *index) {
    long level = 0;
    bool valid = whole_number(text, &level) && level >= 1 && level <= LEVEL_COUNT;
    *index = valid ? (uint32_t)(level - 1) : 0;
    return valid;
}

// Returns true when the run may go on. False comes either from --help, with show_usage alone, or
// through refuse with a problem text. A repeated option keeps its last value.
bool parse_options(int argc, char **argv, LaunchOptions *opt) {
    *opt = LaunchOptions{};
    opt->output_dir = ".";
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        if (strcmp(a, "--bot") == 0) {
            opt->autopilot = 1;
            continue;
        }
        if (strcmp(a, "--fuldskaerm") == 0) {
            opt->fullscreen = 1;
            continue;
        }
        if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0) {
            opt->show_usage = true;
            return false;
        }
        static const char *const VALUE_OPTIONS[] = {"--bane", "--by",           "--skala", "--test",  "--script",
                                                     "--ud",   "--titelbillede", "--sprog", "--optag", "--afspil"};
        // The index found here is the case number in the switch below, so the table, the loop's 10
        // and the cases must change together.
        int which = -1;
        for (int k = 0; k < 10; k++)
            if (strcmp(a, VALUE_OPTIONS[k]) == 0) which = k;
        if (which < 0) return refuse(opt, true, "unknown option: %s", a);
        if (i + 1 >= argc) return refuse(opt, true, "%s needs a value", a);
        // The next argument is the value whatever it looks like: in "--skala --bot" the text
        // "--bot" is taken as the scale and refused as no number.
        const char *v = argv[++i];
        long number = 0;
        switch (which) {
        case 0:
            // A bad level is not refused here: the index becomes 0, and app_main reads
            // start_level_text again to print the warning.
            read_level(v, &opt->start_level_index);
            opt->start_level_given = 1;
            opt->start_level_text = v;
            break;
        case 1: break;
        case 2:
            if (!whole_number(v, &number) || number < 0 || number > MAX_FIXED_SCALE)
                return refuse(opt, false, "--skala needs a whole number from 0 (automatic) to %d: '%s'", MAX_FIXED_SCALE, v);
            opt->fixed_scale = (int)number;
            break;
        case 3:
            // 0 would mean no run at all and open the window
            if (!whole_number(v, &number) || number < 1)
                return refuse(opt, false, "--test needs a whole number of steps from 1 to %d: '%s'", INT32_MAX, v);
            opt->test_steps = (int)number;
            break;
        case 4: opt->script_path = v; break;
        case 5:
            if (!v[0]) return refuse(opt, false, "--ud needs a folder name");
            opt->output_dir = v;
            break;
        case 6: opt->title_image_path = v; break;
        case 7: opt->language_option = v; break;
        case 8: opt->record_path = v; break;
        case 9: opt->replay_path = v; break;
        }
    }
    return true;
}

// A path that does not fit its buffer would name another file: such a path
// is left empty, which means "no such file".
static bool format_path(char *out, size_t size, const char *fmt, const char *arg) {
    // snprintf returns the length of the whole text without its terminator, so n equal to size
    // already means a lost character.
    int n = snprintf(out, size, fmt, arg);
    if (n < 0 || (size_t)n >= size) {
        out[0] = 0;
        return false;
    }
    return true;
}

// All three paths are cleared first, so an early return leaves them empty. The suffix adds 22
// characters, so a HOME of up to 877 fits.
void prepare_save_dir(void) {
    save_dir[0] = 0;
    high_score_path[0] = 0;
    settings_path[0] = 0;
    const char *home = getenv("HOME");
    // an empty HOME would put the files under /
    if (!home || !home[0]) return;
    if (!format_path(save_dir, sizeof save_dir, "%s/.local/share/pjokflyv", home)) {
        fprintf(stderr, "Pjokflyv: the save directory under HOME is too long; nothing will be saved\n");
        return;
    }
    char dir[960];
    // mkdir makes one level at a time, so the parents come first. The results are ignored because
    // on later starts the directories already exist.
    if (format_path(dir, sizeof dir, "%s/.local", home)) mkdir(dir, 0755);
    if (format_path(dir, sizeof dir, "%s/.local/share", home)) mkdir(dir, 0755);
    mkdir(save_dir, 0755);
    // save_dir holds at most 899 characters, so the longer of the two names reaches 917 and both
    // fit in 1024.
    format_path(high_score_path, sizeof high_score_path, "%s/rekorder.txt", save_dir);
    format_path(settings_path, sizeof settings_path, "%s/indstillinger.txt", save_dir);
}

int app_main(int argc, char **argv) {
    if (!parse_options(argc, argv, &launch_options)) {
        if (launch_options.show_usage) print_usage(argv[0]);
        if (!launch_options.problem[0]) return 0;
        fprintf(stderr, "Pjokflyv: %s\n", launch_options.problem);
        return 2;
    }
    const LaunchOptions &opt = launch_options;
    uint32_t unused;
    if (opt.start_level_given && !read_level(opt.start_level_text, &unused))
        fprintf(stderr, "Pjokflyv: --bane %s is not a level from 1 to 50; the game starts at level 1\n",
                opt.start_level_text);
    // a recording is checked whole before any mode runs, so a bad one leaves no output behind
    if (opt.replay_path) {
        // -1 stands for "no level asked for", since 0 is already the index of level 1.
        int32_t asked = opt.start_level_given ? (int32_t)opt.start_level_index : -1;
        if (!load_replay(opt.replay_path, asked, opt.start_level_given ? opt.start_level_text : nullptr)) {
            fprintf(stderr, "Pjokflyv: %s\n", replay.error);
            return 2;
        }
        launch_options.start_level_index = (uint32_t)replay.rec.start_level_index;
    }
    if (opt.record_path) {
        char target[FILE_PATH_BYTES];
        int err = resolve_write_target(opt.record_path, target, sizeof target);
        if (err) {
            fprintf(stderr, "Pjokflyv: cannot record to %s: %s\n", opt.record_path, file_error_text(err));
            return 2;
        }
    }
    FILE *script = nullptr;
    // Opened only when test mode will run without a recording; otherwise script stays null.
    // Opening it this early lets a missing script end the run before the save directory is made.
    if (opt.test_steps != 0 && opt.script_path && !opt.replay_path) {
        int err = open_test_script(opt.script_path, &script);
        if (err) {
            fprintf(stderr, "Pjokflyv: cannot read the script %s: %s\n", opt.script_path, strerror(err));
            return 2;
        }
    }
    // The built-in rows must be in place before read_high_scores runs, and prepare_save_dir must
    // come before settings_path is tested below.
    memcpy(high_scores, DEFAULT_HIGH_SCORES, sizeof high_scores);
    prepare_save_dir();
    read_high_scores();

    const char *requested = launch_options.language_option;
    if (requested && find_language(requested) < 0) {
        fprintf(stderr, "Pjokflyv: --sprog %s is not a language of the game; the saved language or the system's is used\n",
                requested);
        requested = nullptr;
    }
    // A valid --sprog wins and the settings are then not read. Without a save directory requested
    // stays null and choose_language decides alone.
    if (!requested && settings_path[0]) requested = read_settings();
    choose_language(requested);

    // The order of these tests is the precedence: --test, the sound test, --titelbillede, then
    // play. The variable counts even when set to an empty text, since getenv returns null only for
    // an unset one.
    if (launch_options.test_steps != 0) return run_test_mode(script);
    const char *sound_test = getenv("JULEN_LYDPROEVE");
    if (sound_test) return run_sound_test(sound_test);
    if (launch_options.title_image_path) return run_title_export(launch_options.title_image_path);
    return run_interactive();
}
