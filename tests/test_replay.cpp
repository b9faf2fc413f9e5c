// Recording games and replaying them: the recorder's lines, the golden
// scripts recorded and replayed by the game binary, drift, and the files a
// replay refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/main_loop.h"
#include "app/replay.h"
#include "app/screens.h"
#include "game/game.h"
#include "render/render.h"
#include "tests/script_inputs.h"
#include "tests/test_support.h"
#include "tests/tmpfs_mount.h"

namespace {

// the game binary with these arguments, run in dir
GameRun run_game(const std::string &dir, const std::string &args, const std::string &env = "") {
    return run_game_in(dir, args, env);
}

// Any failure of stat reads as absent. Because stat follows links, a link whose target is missing
// counts as absent too.
bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Formats the result of the game held in this process's shared state, so call it before the next
// start_game replaces that state. It has no trailing newline; expected texts add their own.
std::string result_line() {
    char line[RESULT_LINE_BYTES];
    format_result_line(line, sizeof line);
    return line;
}

// plays the inputs from level through the recorder, as interactive play does
void record_game(const std::string &path, int32_t level, const std::vector<StepInput> &inputs) {
    // A failed ASSERT leaves only this helper, not the calling test, which carries on with
    // whatever file is there.
    ASSERT_TRUE(recorder_begin(path.c_str(), level));
    start_game(level);
    for (const StepInput &in : inputs) {
        // The recorder gets the same input as the game, once per step and also when nothing
        // changed, because it counts the steps itself. The end line holds the result as it stands
        // at recorder_end, so nothing may touch the game between the last step and that call.
        step_game(&in);
        recorder_step(&in);
    }
    recorder_end();
}

// The level counts from 0 while the result line's "bane" counts from 1. The line is the whole
// expected result without its newline, and steps is how many inputs are taken from the script.
struct Golden {
    const char *script;
    int32_t level;
    int steps;
    const char *line;
};
// The first game starts at level 0, printed as bane 1, and ends on bane 2. The second starts at
// level 5, bane 6, and ends on bane 7.
const Golden GOLDEN[] = {
    {"b00-level01.txt", 0, 2681, "tilstand 1, bane 2, point 1000, liv 2, ombord 0, reddet 0/2"},
    {"b01-level06.txt", 5, 2402, "tilstand 0, bane 7, point 650, liv 3, ombord 0, reddet 0/2"},
};

// Records under the script's own name inside dir, so a game run in dir can be given g.script as a
// relative path. This also leaves the finished game in this process for result_line to read.
std::string record_golden(const std::string &dir, const Golden &g) {
    std::string path = dir + "/" + g.script;
    record_game(path, g.level, script_inputs(std::string(PJOK_TEST_DATA) + "/" + g.script, g.steps));
    return path;
}

// Fields run left, right, up, down, action. A recorded line adds up their bits: right 1, left 2,
// up 4, down 8, action 64. RIGHT_ACTION is thus written as 65 and UP_LEFT as 6, although the
// action field itself holds just 1.
const StepInput NONE = {0, 0, 0, 0, 0};
const StepInput RIGHT = {0, 1, 0, 0, 0};
const StepInput RIGHT_ACTION = {0, 1, 0, 0, 1};
const StepInput ACTION = {0, 0, 0, 0, 1};
const StepInput UP_LEFT = {2, 0, 4, 0, 0};
const StepInput DOWN = {0, 0, 0, 8, 0};

}  // namespace

// A line is due when the bits differ from the step before, starting from no input, so steps 0, 2
// and 7 write nothing. An action lasts one step, so step 4 repeats 65 although step 3 had the same
// bits, and step 5 writes 1 to clear it. The action on step 9 needs no clearing line because the
// recording ends there, at 10 steps.
TEST(Recorder, WritesALineForEveryChangeAndClearsEachAction) {
    std::string dir = temp_dir("pjok-replay"), path = dir + "/game.txt";
    write_file(path, "the previous game\n");
    ASSERT_TRUE(recorder_begin(path.c_str(), 4));
    start_game(4);
    const StepInput steps[] = {NONE, RIGHT, RIGHT, RIGHT_ACTION, RIGHT_ACTION, RIGHT, UP_LEFT, UP_LEFT, DOWN, ACTION};
    // The recorder is fed without step_game, so the game stays at its start and the end line must
    // carry the starting result.
    for (int i = 0; i < 6; i++) recorder_step(&steps[i]);
    // mid-game: the lines so far are on disk beside the untouched old file
    EXPECT_EQ(read_file(path + ".tmp"), "# pjokflyv " PJOK_VERSION " simulering 1\n# bane 5\n1 1\n3 65\n4 65\n5 1\n");
    EXPECT_EQ(read_file(path), "the previous game\n");
    for (int i = 6; i < 10; i++) recorder_step(&steps[i]);
    // Ending adds the result line and moves the temporary file over the old one, which is why the
    // old game could be read untouched until now.
    recorder_end();
    EXPECT_EQ(read_file(path), "# pjokflyv " PJOK_VERSION " simulering 1\n# bane 5\n1 1\n3 65\n4 65\n5 1\n6 6\n8 8\n9 64\n"
                               "# slut 10 skridt: " + result_line() + "\n");
    EXPECT_FALSE(exists(path + ".tmp"));

    // the next game rewrites the file
    ASSERT_TRUE(recorder_begin(path.c_str(), 0));
    start_game(0);
    recorder_end();
    EXPECT_EQ(read_file(path), "# pjokflyv " PJOK_VERSION " simulering 1\n# bane 1\n# slut 0 skridt: " + result_line() + "\n");
    recorder_end();  // nothing left to end
}

TEST(Recorder, UnwritablePathRecordsNothing) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(recorder_begin("/nonexistent/dir/game.txt", 0));
    // After a failed begin, a caller may go on stepping and ending without a check of its own:
    // with no open file both calls do nothing.
    recorder_step(&RIGHT);
    recorder_end();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot record to /nonexistent/dir/game.txt.tmp"),
              std::string::npos);
    EXPECT_EQ(record_file.file, nullptr);

    // a directory in the way is not replaced, and nothing is begun
    std::string dir = temp_dir("pjok-replay");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(recorder_begin(dir.c_str(), 0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Pjokflyv: cannot record to " + dir + ": not a regular file\n");
    EXPECT_EQ(file_size(dir + ".tmp"), -1);

    // the end cannot rename over it: the recording is kept in the temporary file and said so
    std::string path = dir + "/game.txt";
    ASSERT_TRUE(recorder_begin(path.c_str(), 0));
    // The directory is made after recorder_begin, which would have refused it. That leaves the
    // rename in recorder_end as the step that fails.
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    recorder_step(&RIGHT);
    testing::internal::CaptureStderr();
    recorder_end();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Pjokflyv: cannot replace " + path + ": Is a directory; the recording is in " + path + ".tmp\n");
    // One step with right held gives the line "0 1" and an end line counting 1 step, so the kept
    // temporary file is a complete recording.
    EXPECT_NE(read_file(path + ".tmp").find("\n0 1\n# slut 1 skridt: "), std::string::npos);
}

TEST(Recorder, WritesThroughASymbolicLink) {
    std::string dir = temp_dir("pjok-replay");
    ASSERT_EQ(mkdir((dir + "/synced").c_str(), 0755), 0);
    // The link's target is relative, so it is resolved from the directory holding the link, not
    // from the working directory of the test.
    ASSERT_EQ(symlink("synced/game.txt", (dir + "/game.txt").c_str()), 0);
    ASSERT_TRUE(recorder_begin((dir + "/game.txt").c_str(), 0));
    start_game(0);
    recorder_step(&RIGHT);
    recorder_end();
    struct stat st;
    // lstat looks at the link itself; stat would follow it and report the regular file. A rename
    // onto the link's own name would have replaced it with a plain file, so the recorder has to
    // write beside the target and rename there.
    ASSERT_EQ(lstat((dir + "/game.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(read_file(dir + "/synced/game.txt"),
              "# pjokflyv " PJOK_VERSION " simulering 1\n# bane 1\n0 1\n# slut 1 skridt: " + result_line() + "\n");
    EXPECT_FALSE(exists(dir + "/synced/game.txt.tmp"));
}

TEST(Recorder, FullDiskSaysTheGameIsNotRecorded) {
    std::string dir = temp_dir("pjok-replay");
    TmpfsMount disk(dir + "/disk", 4, false);
    if (!disk.ok) GTEST_SKIP() << "a full disk needs a tmpfs mount, not allowed here";
    const std::string path = dir + "/disk/game.txt";
    write_file(path, "the previous game\n");
    // one page of disk: the first lines or the next ones find no room
    testing::internal::CaptureStderr();
    // The return value is left unchecked because the disk may already be full here or only fill up
    // during the steps below. Both must end in the same message.
    recorder_begin(path.c_str(), 0);
    start_game(0);
    StepInput moves[2] = {RIGHT, UP_LEFT};
    // Alternating inputs change the bits on each step (1, 6, 1, 6), so each step writes a line and
    // uses up space. The loop ends once the recorder has closed its file; 2000 is just a ceiling.
    for (int i = 0; i < 2000 && record_file.file; i++) recorder_step(&moves[i % 2]);
    recorder_end();
    // The whole of stderr is compared, so the failure must be told once, and recorder_end must add
    // nothing after it.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Pjokflyv: cannot write the recording " + path + ".tmp: No space left on device; this game is not "
              "recorded, " + path + " is unchanged\n");
    EXPECT_EQ(record_file.file, nullptr);
    EXPECT_FALSE(exists(path + ".tmp"));
    EXPECT_EQ(read_file(path), "the previous game\n");
}

TEST(Recorder, StepInputBitsRoundTrip) {
    for (int bits = 0; bits <= REPLAY_BITS_MASK; bits++) {
        // The mask has gaps: 1 + 2 + 4 + 8 + 64 is 79, so values such as 16 and 32 lie within the
        // range but are not legal inputs. Skipping them leaves the 32 combinations of five inputs.
        if (bits & ~REPLAY_BITS_MASK) continue;
        StepInput in = decode_step_bits((uint8_t)bits);
        EXPECT_EQ(encode_step_input(&in), bits);
        // the values the main loop hands to step_game
        EXPECT_EQ(in.left, bits & INPUT_LEFT);
        EXPECT_EQ(in.up, bits & INPUT_UP);
    }
    // any non-zero field is set, whatever its value
    StepInput odd = {-1, 7, 1, 1, 5};
    EXPECT_EQ(encode_step_input(&odd), REPLAY_BITS_MASK);
}

// the golden scripts' inputs, recorded as interactive play records them and
// replayed headless by the game
TEST(Replay, RecordedGoldenInputsReproduceTheGoldenResults) {
    for (const Golden &g : GOLDEN) {
        std::string dir = temp_dir("pjok-replay");
        std::string path = record_golden(dir, g);
        std::string text = read_file(path);
        EXPECT_NE(text.find("# slut " + std::to_string(g.steps) + " skridt: " + g.line + "\n"), std::string::npos)
            << g.script;

        // The step limit is far above the recording's length, so it is the recording's end that
        // stops the run and has the result compared.
        GameRun r = run_game(dir, "--afspil " + std::string(g.script) + " --test 100000");
        EXPECT_EQ(r.out, std::string(g.line) + "\n") << g.script;
        EXPECT_EQ(r.status, 0) << g.script << r.err;
        EXPECT_NE(r.err.find("agrees with the recording after " + std::to_string(g.steps) + " steps"),
                  std::string::npos)
            << r.err;
        // the run stops where the game did: 800 samples a step, the last picture at the last step
        struct stat st;
        ASSERT_EQ(stat((dir + "/lyd.raw").c_str(), &st), 0);
        // A sample takes 2 bytes, so a step adds 800 * 2 = 1600 bytes: 2681 steps make 4289600.
        EXPECT_EQ(st.st_size, 1600L * g.steps);
        char last[32];
        // Pictures are numbered from 0, so a game of 2681 steps ends with f02680.bmp.
        snprintf(last, sizeof last, "/f%05d.bmp", g.steps - 1);
        EXPECT_TRUE(exists(dir + last)) << last;

        // the header's level stands; a --bane that names it is fine
        GameRun same = run_game(dir, "--bane " + std::to_string(g.level + 1) + " --afspil " + g.script + " --test 1");
        // A limit below the recording's length stops the replay early. That is no drift: the
        // status is 0 and stderr tells how far it came.
        EXPECT_EQ(same.status, 0) << same.err;
        EXPECT_NE(same.err.find("stopped at step 1 of " + std::to_string(g.steps)), std::string::npos) << same.err;
    }
}

// What a game leaves behind (a water refill half done, the helicopter's
// tilt, a wreck or the finale's clock) must not reach into the next game of
// the session: the second game plays step for step alike whatever came
// before, and its recording replays in a fresh process.
static std::vector<float> trace_of_game(int32_t level, const std::vector<StepInput> &inputs) {
    // Nine values per step go into one flat vector, so comparing two traces checks every step and
    // the length at once. The last values alone could agree after a difference on the way.
    start_game(level);
    std::vector<float> trace;
    for (const StepInput &in : inputs) {
        step_game(&in);
        for (float v : {(float)game.water, game.refill_steps, game.heli_tilt, game.wreck_time, game.pilot_x,
                        game.pilot_y, (float)game.finale_steps, (float)game.phase, (float)game.score})
            trace.push_back(v);
    }
    return trace;
}

TEST(Replay, SecondGameOfASessionStartsAfresh) {
    const std::string data = std::string(PJOK_TEST_DATA) + "/";
    std::vector<StepInput> b00 = script_inputs(data + "b00-level01.txt", 2681);
    std::vector<StepInput> b01 = script_inputs(data + "b01-level06.txt", 2402);

    // left half way through a refill
    start_game(0);
    // Stops stepping with the refill under way and the tank not yet full, so the next start_game
    // meets half-finished state. The ASSERT below guards the setup: a script that never got there
    // would let the comparison pass without testing anything.
    size_t i = 0;
    while (i < b00.size() && !(game.refill_steps > 20.0f && game.water < FULL_WATER)) step_game(&b00[i++]);
    ASSERT_LT(i, b00.size()) << "the first game never refills";
    // Both traces come from the same level and inputs and differ just in the game played before
    // them, so any difference is state that start_game failed to reset.
    std::vector<float> after_refill = trace_of_game(0, b00);
    // left after a crash and a level's end
    trace_of_game(5, b01);
    std::vector<float> after_crash = trace_of_game(0, b00);
    EXPECT_TRUE(after_refill == after_crash);

    // These recordings are made late in a session, after several other games. They must still end
    // in the golden result and agree with a replay in a new process that has played nothing
    // before.
    for (const Golden &g : GOLDEN) {
        std::string dir = temp_dir("pjok-replay");
        record_golden(dir, g);
        EXPECT_EQ(result_line(), g.line) << g.script;
        GameRun r = run_game(dir, "--afspil " + std::string(g.script) + " --test 100000");
        EXPECT_EQ(r.status, 0) << g.script << r.err;
        EXPECT_NE(r.err.find("agrees with the recording"), std::string::npos) << r.err;
    }
}

TEST(Replay, OneChangedLineDrifts) {
    std::string dir = temp_dir("pjok-replay");
    std::string path = record_golden(dir, GOLDEN[0]);
    std::string text = read_file(path);
    // step 628 loses its sinking and its bomb: 25 points fewer
    size_t at = text.find("\n628 72\n");
    ASSERT_NE(at, std::string::npos);
    // 72 is action 64 plus down 8. With 0 in its place the file is still well formed, so the
    // replay accepts it, and the change shows only in the result: 1000 - 25 = 975 points.
    text.replace(at, 8, "\n628 0\n");
    write_file(path, text);
    GameRun r = run_game(dir, "--afspil b00-level01.txt --test 100000");
    // The exit status tells the outcomes apart: 0 for a replay that agrees, 3 for one that
    // drifted, 2 for a file or command line that is refused.
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "tilstand 1, bane 2, point 975, liv 2, ombord 0, reddet 0/2\n");
    EXPECT_NE(r.err.find("drifted: after 2681 steps the recording says \"" + std::string(GOLDEN[0].line) +
                         "\", the replay \"tilstand 1, bane 2, point 975"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(exists(dir + "/lyd.raw")) << "the run is finished before the status";
}

TEST(Replay, AcceptsWhatTheRecorderMayWrite) {
    start_game(2);
    // Built from a game just started at level index 2, which the file names as "# bane 3". The
    // prefix "# slut 0 skridt: " is 17 characters, so substr(17) in the first case leaves the bare
    // result line with its newline, as the game prints it.
    const std::string level3 = "# slut 0 skridt: " + result_line() + "\n";
    start_game(0);
    const std::string start = result_line();
    // Text is the recording and line is the exact stdout expected. The --test limits lie at or
    // above the recorded step counts, so each replay reaches its end and has its result checked.
    // In the case of consecutive actions, "6 68" (action and up) follows "5 64" directly, and "7
    // 0" then clears the second action.
    struct {
        const char *name;
        std::string text;
        std::string args;
        std::string line;
    } cases[] = {
        {"nothing played", "# bane 3\n" + level3, "--test 10", level3.substr(17)},
        {"the result of a few steps, no version line", "# bane 1\n# slut 3 skridt: " + start + "\n", "--test 3",
         start + "\n"},
        {"CRLF, blanks and comments", "# made by hand\r\n# bane 1\r\n\r\n  0 1 \r\n# note\r\n2 0\r\n# slut 4 skridt: " +
                                          start + "\r\n",
         "--test 9", start + "\n"},
        {"an action on the last step needs no clearing line", "# bane 1\n5 64\n# slut 6 skridt: " + start + "\n",
         "--test 9", start + "\n"},
        {"actions on consecutive steps", "# bane 1\n5 64\n6 68\n7 0\n# slut 8 skridt: " + start + "\n", "--test 8",
         start + "\n"},
    };
    for (auto &c : cases) {
        std::string dir = temp_dir("pjok-replay");
        write_file(dir + "/rec.txt", c.text);
        GameRun r = run_game(dir, "--afspil rec.txt " + c.args);
        // the intro is unaffected by a few inputs, so the results above hold
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.line) << c.name;
    }
}

TEST(Replay, RefusesBrokenFilesNamingTheLine) {
    // A well-formed end line with its newline, appended where the fault under test lies elsewhere.
    // Its result is never compared, since these files are refused before anything is played.
    const std::string end = "# slut 20 skridt: tilstand 1, bane 1, point 0, liv 3, ombord 0, reddet 0/2\n";
    struct {
        const char *name;
        std::string text;
        int line;
        const char *message;
        const char *args;
    } cases[] = {
        {"empty", "", 1, "no '# bane' line", ""},
        {"comments only", "# pjokflyv\n# hello\n", 2, "no '# bane' line", ""},
        {"input before the level", "# pjokflyv\n3 1\n# bane 1\n" + end, 2, "before the '# bane' line", ""},
        {"level 0", "# bane 0\n" + end, 1, "start level from 1 to 50", ""},
        {"level 51", "# bane 51\n" + end, 1, "start level from 1 to 50", ""},
        {"level not a number", "# bane x\n" + end, 1, "start level from 1 to 50", ""},
        {"two levels", "# bane 1\n# bane 2\n" + end, 2, "a second '# bane' line (the first is line 1)", ""},
        {"not numbers", "# bane 1\n12 abc\n" + end, 2, "expected 'step bits'", ""},
        {"a picture mark", "# bane 1\n12 4 s\n" + end, 2, "expected 'step bits'", ""},
        {"a negative step", "# bane 1\n-3 4\n" + end, 2, "expected 'step bits'", ""},
        {"one number", "# bane 1\n12\n" + end, 2, "expected 'step bits'", ""},
        {"a bomb key's bit", "# bane 1\n12 32\n" + end, 2, "bits 32: only 1, 2, 4, 8 and 64", ""},
        {"steps out of order", "# bane 1\n10 1\n10 0\n" + end, 3, "step 10 does not come after step 10 of line 2", ""},
        {"action held", "# bane 1\n10 64\n12 0\n" + end, 2, "the action of step 10 is not cleared on step 11", ""},
        {"action held to the end", "# bane 1\n10 65\n" + end, 2, "the action of step 10 is not cleared", ""},
        {"no end line", "# bane 1\n10 1\n11 0\n", 3, "ends without its '# slut' line", ""},
        {"cut inside the end line", "# bane 1\n10 1\n" + end.substr(0, 40), 3, "ends inside this line", ""},
        {"cut at the end of the end line", "# bane 1\n10 1\n" + end.substr(0, end.size() - 1), 3,
         "ends inside this line", ""},
        {"a garbled end line", "# bane 1\n# slut 20 skridt: tilstand 1, bane 1\n", 2, "the end line must read", ""},
        {"an end line without steps",
         "# bane 1\n# slut skridt: tilstand 0, bane 1, point 0, liv 3, ombord 0, reddet 0/2\n", 2,
         "the end line must read", ""},
        {"end before the last input", "# bane 1\n30 1\n" + end, 3, "says 20 steps, but line 2 has input for step 30",
         ""},
        {"input after the end", "# bane 1\n" + end + "25 1\n", 3, "an input line after the end line", ""},
        {"two end lines", "# bane 1\n" + end + end, 3, "a second '# slut' line", ""},
        {"a line too long", "# bane 1\n" + std::string(300, '1') + "\n" + end, 2, "longer than", ""},
        {"a NUL byte", "# bane 1\n12" + std::string(1, '\0') + "4\n" + end, 2, "a NUL byte in column 3: not a text file", ""},
        {"another start level than --bane", "# pjokflyv\n# bane 3\n" + end, 2,
         "starts at level 3, but --bane asks for level 4", "--bane 4"},
    };
    for (auto &c : cases) {
        std::string dir = temp_dir("pjok-replay");
        write_file(dir + "/rec.txt", c.text);
        GameRun r = run_game(dir, std::string(c.args) + " --afspil rec.txt --test 100");
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        std::string where = "Pjokflyv: rec.txt:" + std::to_string(c.line) + ": ";
        // Searching backwards from position 0 can match only at the very start, so this tests a
        // prefix: nothing may be printed before the file name and line number.
        EXPECT_EQ(r.err.rfind(where, 0), 0u) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        // A refused file must leave no sound or picture behind. f00019.bmp would be the last
        // picture of a 20-step recording.
        EXPECT_FALSE(exists(dir + "/lyd.raw")) << c.name;
        EXPECT_FALSE(exists(dir + "/f00019.bmp")) << c.name;
    }

    std::string dir = temp_dir("pjok-replay");
    GameRun missing = run_game(dir, "--afspil nothing.txt --test 5");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    // A file that cannot be opened has no line to blame, so the message has just the name.
    EXPECT_NE(missing.err.find("nothing.txt: cannot read the recording"), std::string::npos) << missing.err;
    // checked before any window opens
    write_file(dir + "/rec.txt", "# bane 1\n10 1\n");
    // Without --test the game would play in a window. SDL's dummy video driver lets this run on a
    // machine with no display.
    GameRun window = run_game(dir, "--afspil rec.txt", "SDL_VIDEODRIVER=dummy");
    EXPECT_EQ(window.status, 2);
    EXPECT_NE(window.err.find("rec.txt:2: "), std::string::npos) << window.err;
}

TEST(Replay, OptionsTakeAValueAndStayOutOfTheUsageText) {
    const char *argv[] = {"pjokflyv", "--optag", "a.txt", "--afspil", "b.txt", "--bane", "3"};
    LaunchOptions o;
    ASSERT_TRUE(parse_options(7, (char **)argv, &o));
    EXPECT_STREQ(o.record_path, "a.txt");
    EXPECT_STREQ(o.replay_path, "b.txt");
    EXPECT_EQ(o.start_level_given, 1);
    // The same struct is parsed into again with the program name alone. The values from the first
    // call must be gone, so parse_options has to reset its output before it reads the arguments.
    ASSERT_TRUE(parse_options(1, (char **)argv, &o));
    EXPECT_EQ(o.start_level_given, 0);
    EXPECT_EQ(o.record_path, nullptr);

    std::string dir = temp_dir("pjok-replay");
    // In both command lines the last option lacks its value, which gives the usage text on stdout
    // and status 2. Even then the text must not mention the two options.
    for (const char *args : {"--optag", "--test 5 --afspil"}) {
        GameRun r = run_game(dir, args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out.rfind("Pjokflyv\n\nBrug: ", 0), 0u) << args;
        EXPECT_EQ(r.out.find("optag"), std::string::npos);
        EXPECT_EQ(r.out.find("afspil"), std::string::npos);
    }
}

// ---- the main loop: recording what is played, and the replay in the window

namespace {

// Drives the main loop without a window by handing key events straight to handle_event and running
// a chosen number of steps. The loop, its options and the game are shared globals, so they are put
// back both before and after each test.
struct LoopReplay : ::testing::Test {
    std::string dir, path;
    void SetUp() override {
        reset_loop();
        launch_options = LaunchOptions{};
        high_score_path[0] = 0;
        main_window = nullptr;
        game_controller = nullptr;
        dir = temp_dir("pjok-replay");
        path = dir + "/game.txt";
    }
    void TearDown() override {
        // Closes a recording that a failed test may have left open, so it cannot run on into the
        // next one. After a finished recording this does nothing.
        recorder_end();
        launch_options = LaunchOptions{};
        reset_loop();
    }
    static void key(SDL_Keycode k, bool down = true) {
        // Zeroing the event also leaves its repeat field at 0, so it counts as a fresh press and
        // not as keyboard auto-repeat.
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        handle_event(&e);
    }
    // The key is already up again when the next frame runs, so an action tapped this way must be
    // remembered from the press until a step uses it.
    static void tap(SDL_Keycode k) {
        key(k);
        key(k, false);
    }
    static int frame(int steps) {
        // Dropping the time left over from earlier frames makes the step count exact. The extra
        // 0.0001 seconds keeps rounding from losing the last step, and is too short to add one.
        loop_input.accumulator = 0;
        int n = run_frame_steps(loop_input.held_bits, steps * STEP_SECONDS + 0.0001);
        begin_frame();
        return n;
    }
};

}  // namespace

TEST_F(LoopReplay, RecordsTheInputsHandedToTheGameUntilEscape) {
    launch_options.record_path = path.c_str();
    // Index 2 is the third level, hence "# bane 3" in the recording.
    launch_options.start_level_index = 2;
    tap(SDLK_RETURN);
    // This frame takes the game from the title into play and records no step: the first recorded
    // step, 0, already has right held.
    frame(1);
    ASSERT_EQ(app_state, APP_PLAYING);
    key(SDLK_d);
    frame(3);  // steps 0..2
    // The bomb falls on step 3 as 64 + 1 = 65. No separate clearing line follows, because step 4
    // changes to up alone and its line, "4 4", clears the action as well.
    tap(SDLK_SPACE);
    frame(1);  // 3: right and a bomb
    tap(SDLK_p);
    frame(5);  // paused: nothing stepped, nothing recorded
    tap(SDLK_p);
    key(SDLK_d, false);
    key(SDLK_UP);
    frame(2);  // 4, 5
    tap(SDLK_RETURN);
    frame(2);  // 6: up and a confirm; 7
    // The game is still going, so its lines are in the temporary file; the real name appears when
    // Escape ends the game.
    EXPECT_FALSE(exists(path));
    tap(SDLK_ESCAPE);
    EXPECT_EQ(app_state, APP_TITLE);
    // The frames while playing add up to 3 + 1 + 2 + 2 = 8 steps. The five asked for during the
    // pause must not count, or the later step numbers would be wrong on replay.
    EXPECT_EQ(read_file(path), "# pjokflyv " PJOK_VERSION " simulering 1\n# bane 3\n0 1\n3 65\n4 4\n6 68\n7 4\n# slut 8 skridt: " +
                                   result_line() + "\n");
}

TEST_F(LoopReplay, TheWindowReplayIgnoresTheKeysAndEndsOnTheTitle) {
    // a recorded game of level 6: its golden inputs
    record_game(path, 5, script_inputs(std::string(PJOK_TEST_DATA) + "/b01-level06.txt", 2402));
    ASSERT_TRUE(load_replay(path.c_str(), -1));
    start_window_replay();
    EXPECT_EQ(app_state, APP_PLAYING);
    EXPECT_EQ(game.level, 5);
    testing::internal::CaptureStderr();
    const SDL_Keycode keys[] = {SDLK_SPACE, SDLK_RETURN, SDLK_LEFT, SDLK_d, SDLK_k, SDLK_m};
    int32_t at_pause = 0;
    // At 15 steps a frame, 2402 steps take 161 frames, and the pause adds 10, so about 171 are
    // needed. The limit of 250 ends the test if the replay never finishes.
    for (int f = 0; f < 250 && app_state == APP_PLAYING; f++) {
        tap(keys[f % 6]);
        // Up is pressed and never released, so held keys are tried as well as taps. Any of them
        // reaching the game would change its course and the result checked below.
        if (f % 2) key(SDLK_UP);
        if (f == 50) {
            // Pause is the one key tapped here that must still work. It comes before the frame is
            // run, so the step noted must stand still through frames 50 to 59.
            tap(SDLK_p);
            at_pause = replay.rec.step;
        }
        if (f == 60) {
            EXPECT_EQ(replay.rec.step, at_pause) << "paused";
            tap(SDLK_p);
        }
        frame(15);
    }
    EXPECT_EQ(music_on, 1) << "m is ignored while the replay plays";
    EXPECT_EQ(app_state, APP_TITLE);
    EXPECT_EQ(replay.playing, 0);
    EXPECT_EQ(replay.rec.step, 2402);
    // Going back to the title leaves the finished game's state in place, so its result can still
    // be read here.
    EXPECT_EQ(result_line(), GOLDEN[1].line);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("agrees with the recording after 2402 steps"),
              std::string::npos);

    // Escape leaves a replay, unchecked, without a ranking
    start_window_replay();
    frame(10);
    testing::internal::CaptureStderr();
    tap(SDLK_ESCAPE);
    EXPECT_EQ(app_state, APP_TITLE);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("was left at step 10 of 2402"), std::string::npos);
    // the keys work again on the title screen
    tap(SDLK_SPACE);
    frame(1);
    EXPECT_EQ(app_state, APP_PLAYING);
}
