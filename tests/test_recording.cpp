// The recording checker of the simulation library: outcomes of whole games,
// the texts it refuses and how it quotes them, several threads checking at
// once, and the headless runs' own recordings checked by the game binary.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bot/bot.h"
#include "game/game.h"
#include "game/recording.h"
#include "tests/script_inputs.h"
#include "tests/test_support.h"

namespace {

Recorder recorder;  // large: kept static

std::string record(int32_t level, const std::vector<StepInput> &inputs) {
    start_game(level);
    recorder_start(&recorder, level);
    for (const StepInput &in : inputs) {
        step_game(&in);
        recorder_add_step(&recorder, &in);
    }
    recorder_finish(&recorder);
    return std::string(recorder.text, recorder.length);
}

// the autopilot flying from level for the given steps
std::string record_autopilot(int32_t level, int steps) {
    start_game(level);
    recorder_start(&recorder, level);
    for (int i = 0; i < steps; i++) {
        StepInput in;
        autopilot_step(&in);
        step_game(&in);
        recorder_add_step(&recorder, &in);
    }
    recorder_finish(&recorder);
    return std::string(recorder.text, recorder.length);
}

std::string data(const char *name) { return std::string(PJOK_TEST_DATA) + "/" + name; }

std::string golden_b00() { return record(0, script_inputs(data("b00-level01.txt"), 2681)); }

ReplayCheck check(const std::string &text) {
    ReplayCheck c;
    check_recording(text.data(), text.size(), &c);
    return c;
}

}  // namespace

TEST(CheckRecording, GoldenGamesGiveTheirOutcome) {
    const std::string b00 = golden_b00();
    EXPECT_EQ(b00.rfind("# pjokflyv " PJOK_VERSION " simulering 1\n# bane 1\n", 0), 0u);
    ReplayCheck c = check(b00);
    EXPECT_EQ(c.loaded, 1);
    EXPECT_EQ(c.agrees, 1);
    EXPECT_STREQ(c.result_line, "tilstand 1, bane 2, point 1000, liv 2, ombord 0, reddet 0/2");
    EXPECT_STREQ(c.recorded_line, c.result_line);
    EXPECT_EQ(c.start_level, 1);
    EXPECT_EQ(c.level, 2);
    EXPECT_EQ(c.phase, PHASE_FLYING);
    EXPECT_EQ(c.score, 1000);
    EXPECT_EQ(c.lives, 2);
    EXPECT_EQ(c.steps, 2681);
    EXPECT_EQ(c.revision, SIM_REVISION);
    // level 1 was won with its people rescued; the crash on level 2 emptied no seats
    EXPECT_GE(c.rescued, 2);
    EXPECT_EQ(c.error[0], 0);

    const std::string b01 = record(5, script_inputs(data("b01-level06.txt"), 2402));
    c = check(b01);
    EXPECT_EQ(c.agrees, 1);
    EXPECT_STREQ(c.result_line, "tilstand 0, bane 7, point 650, liv 3, ombord 0, reddet 0/2");
    EXPECT_EQ(c.start_level, 6);
    EXPECT_EQ(c.level, 7);

    // a changed input: the check runs and says the recording does not agree
    std::string changed = b00;
    size_t at = changed.find("\n628 72\n");
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, 8, "\n628 0\n");
    c = check(changed);
    EXPECT_EQ(c.loaded, 1);
    EXPECT_EQ(c.agrees, 0);
    EXPECT_STREQ(c.result_line, "tilstand 1, bane 2, point 975, liv 2, ombord 0, reddet 0/2");
    EXPECT_STREQ(c.recorded_line, "tilstand 1, bane 2, point 1000, liv 2, ombord 0, reddet 0/2");
}

TEST(CheckRecording, TheAutopilotsShareMarksItsGames) {
    ReplayCheck bot = check(record_autopilot(0, 3000));
    EXPECT_EQ(bot.agrees, 1);
    EXPECT_EQ(bot.autopilot_steps, 3000);
    EXPECT_EQ(bot.autopilot_share, 1.0f);
    // a pilot's own flying agrees with the autopilot's now and then, mostly when both keep still
    ReplayCheck played = check(golden_b00());
    EXPECT_LT(played.autopilot_share, 0.5f) << played.autopilot_steps;
    EXPECT_EQ(played.autopilot_share, (float)played.autopilot_steps / 2681.0f);
    // nothing played: no share
    start_game(0);
    char end[RESULT_LINE_BYTES];
    format_result_line(end, sizeof end);
    ReplayCheck none = check(std::string("# bane 1\n# slut 0 skridt: ") + end + "\n");
    EXPECT_EQ(none.agrees, 1);
    EXPECT_EQ(none.steps, 0);
    EXPECT_EQ(none.autopilot_share, 0.0f);
}

TEST(CheckRecording, ReadsTheTextAsGiven) {
    const std::string b00 = golden_b00();
    // the first line of 0.1.0, without a revision: revision 1
    std::string old = b00;
    old.replace(0, old.find('\n'), "# pjokflyv 0.1.0");
    EXPECT_EQ(check(old).agrees, 1);
    // a byte-order mark is skipped
    EXPECT_EQ(check("\xEF\xBB\xBF" + b00).agrees, 1);
    // the text need not end in a NUL: what follows its length is not read
    std::string padded = b00 + "9999999 1\n# slut";
    ReplayCheck c;
    EXPECT_TRUE(check_recording(padded.data(), b00.size(), &c));
    EXPECT_EQ(c.steps, 2681);
}

TEST(CheckRecording, RefusesBeforeAnythingRunsNamingTheLine) {
    const std::string end = "# slut 20 skridt: tilstand 1, bane 1, point 0, liv 3, ombord 0, reddet 0/2\n";
    struct {
        const char *name;
        std::string text;
        const char *error;
    } cases[] = {
        {"another revision", "# pjokflyv 0.2.0 simulering 2\n# bane 1\n" + end,
         "line 1: recorded with simulation revision 2; this build replays revision 1"},
        {"a revision that is no number", "# pjokflyv 0.2.0 simulering x\n# bane 1\n" + end,
         "line 1: 'simulering' needs the simulation's revision number: # pjokflyv 0.2.0 simulering x"},
        // refused by its revision whatever follows in a format of its own
        {"another revision's lines", "# pjokflyv 9.0.0 simulering 7\nbane=1\n", "line 1: recorded with simulation revision 7"},
        {"escape sequences in a quoted line", "# bane 1\n\x1b]0;owned\x07\x1b[2J\n" + end,
         "line 2: expected 'step bits' (two numbers) or a '#' comment: \\x1b]0;owned\\x07\\x1b[2J"},
        {"a C1 control in UTF-8", "# bane \xC2\x9B" "5\n" + end,
         "line 1: '# bane' needs a start level from 1 to 50: # bane \\xc2\\x9b5"},
        {"DEL and a tab", "# bane 1\n1\t\x7f\n" + end, "line 2: expected 'step bits' (two numbers) or a '#' comment: 1\\x09\\x7f"},
        {"more steps than a check may cost", "# bane 1\n# slut 4194305 skridt: tilstand 1, bane 1, point 0, liv 3, ombord 0, reddet 0/2\n",
         "line 2: the game is longer than 4194304 steps (the end line says 4194305)"},
        {"step numbers backwards", "# bane 1\n10 1\n5 0\n" + end, "line 3: step 5 does not come after step 10 of line 2"},
        {"empty", "", "line 1: no '# bane' line: not a recording"},
    };
    for (auto &c : cases) {
        ReplayCheck r = check(c.text);
        EXPECT_EQ(r.loaded, 0) << c.name;
        EXPECT_EQ(r.steps, 0) << c.name;
        EXPECT_EQ(r.result_line[0], 0) << c.name;
        EXPECT_EQ(std::string(r.error).rfind(c.error, 0), 0u) << c.name << ": " << r.error;
    }
    // longer than any recording the recorder writes
    static std::string huge;
    huge.assign((size_t)RECORDING_TEXT_BYTES + 1, '#');
    ReplayCheck r = check(huge);
    EXPECT_EQ(r.loaded, 0);
    EXPECT_EQ(r.error_line, 0);
    EXPECT_NE(std::string(r.error).find("larger than 16777216 bytes"), std::string::npos) << r.error;
}

// the recorder stops before writing what the loader would refuse
TEST(CheckRecording, TheRecorderRefusesAGameTooLongToCheck) {
    start_game(0);
    recorder_start(&recorder, 0);
    StepInput still{};
    for (int i = 0; i < REPLAY_MAX_STEPS && !recorder.failed; i++) recorder_add_step(&recorder, &still);
    EXPECT_EQ(recorder.failed, 0);
    recorder_add_step(&recorder, &still);
    EXPECT_EQ(recorder.failed, 1);
    recorder_finish(&recorder);
    EXPECT_EQ(std::string(recorder.text, recorder.length).find("# slut"), std::string::npos);
}

// a server checks on a thread pool: each thread's game is its own
TEST(CheckRecording, ManyThreadsAtOnceGiveTheOutcomesOfOneAtATime) {
    std::vector<std::string> texts = {golden_b00(), record(5, script_inputs(data("b01-level06.txt"), 2402))};
    for (int32_t level : {0, 6, 11, 23, 35, 48}) texts.push_back(record_autopilot(level, 2500));
    auto summary = [](const ReplayCheck &c) {
        return std::string(c.result_line) + " | " + std::to_string(c.agrees) + " " + std::to_string(c.steps) + " " +
               std::to_string(c.rescued) + " " + std::to_string(c.autopilot_steps);
    };
    std::vector<std::string> alone;
    for (const std::string &t : texts) alone.push_back(summary(check(t)));

    enum { THREADS = 6, ROUNDS = 3 };
    std::vector<std::vector<std::string>> seen(THREADS);
    std::vector<std::thread> pool;
    for (int k = 0; k < THREADS; k++)
        pool.emplace_back([&, k] {
            // each thread in its own order, so that different games run side by side
            for (int round = 0; round < ROUNDS; round++)
                for (size_t i = 0; i < texts.size(); i++) {
                    size_t which = (i + (size_t)k) % texts.size();
                    seen[k].push_back(std::to_string(which) + ": " + summary(check(texts[which])));
                }
        });
    for (std::thread &t : pool) t.join();
    for (int k = 0; k < THREADS; k++) {
        ASSERT_EQ(seen[k].size(), texts.size() * ROUNDS);
        for (size_t n = 0; n < seen[k].size(); n++) {
            size_t which = (n % texts.size() + (size_t)k) % texts.size();
            EXPECT_EQ(seen[k][n], std::to_string(which) + ": " + alone[which]) << "thread " << k;
        }
    }
}

// headless runs record themselves; the binary replays them to the same line
TEST(HeadlessRecording, ScriptAndAutopilotRunsReplayToTheirResultLine) {
    struct {
        const char *name;
        std::string args;
        const char *line;
        bool autopilot;
    } cases[] = {
        {"script", "--bane 1 --test 2681 --script '" + data("b00-level01.txt") + "'",
         "tilstand 1, bane 2, point 1000, liv 2, ombord 0, reddet 0/2", false},
        {"autopilot", "--bane 1 --test 7200 --bot", "tilstand 1, bane 6, point 5225, liv 4, ombord 2, reddet 0/2", true},
    };
    for (auto &c : cases) {
        const std::string dir = temp_dir("pjok-recording");
        GameRun run = run_game_in(dir, c.args + " --optag rec.txt");
        EXPECT_EQ(run.status, 0) << c.name << run.err;
        EXPECT_EQ(run.out, std::string(c.line) + "\n") << c.name;
        const std::string text = read_file(dir + "/rec.txt");
        EXPECT_NE(text.find(std::string(" skridt: ") + c.line + "\n"), std::string::npos) << c.name;
        EXPECT_EQ(file_size(dir + "/rec.txt.tmp"), -1) << c.name;

        GameRun replayed = run_game_in(dir, "--afspil rec.txt --test 100000");
        EXPECT_EQ(replayed.status, 0) << c.name << replayed.err;
        EXPECT_EQ(replayed.out, std::string(c.line) + "\n") << c.name;
        EXPECT_NE(replayed.err.find("agrees with the recording"), std::string::npos) << c.name << replayed.err;

        ReplayCheck checked = check(text);
        EXPECT_EQ(checked.agrees, 1) << c.name;
        if (c.autopilot)
            EXPECT_EQ(checked.autopilot_share, 1.0f);
        else
            EXPECT_LT(checked.autopilot_share, 0.5f);
    }
}
