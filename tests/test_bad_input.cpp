// Bad input and failed writes end to end, through the game binary: what is
// refused, with which message and status, and that no half-written file is
// left behind.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "tests/test_support.h"
#include "tests/tmpfs_mount.h"

namespace {

// Runs the game binary in temporary folders and compares its exit status, both output streams and
// the files it leaves with exact expected values. The tests tell two outcomes apart. A refused
// command line or recording gives status 2, while a failed write gives status 1, and in a stepped
// run the result line is still printed. File names in the arguments are relative to the run's
// folder, which also holds the save files under .local/share/pjokflyv, so runs that share a folder
// share saved state. START_RESULT is the line expected after one to three steps without input,
// still at level 1 with no points.
const char START_RESULT[] = "tilstand 0, bane 1, point 0, liv 3, ombord 0, reddet 0/2\n";

// A folder that cannot be opened gives the empty set, just as an empty folder does. Hidden names
// such as .local are kept. The set sorts the names, so comparisons do not depend on the order
// readdir happens to use.
std::set<std::string> names_in(const std::string &dir) {
    std::set<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

}  // namespace

TEST(BadInput, RefusedBeforeAnythingRunsWithStatusTwo) {
    // The numbers sit on the edges of what is accepted. 2147483648 is one more than a signed
    // 32-bit int holds, 99999999999999999999 is too large for 64 bits, and 0 is refused for --test
    // while --skala starts at 0. Trailing characters, even a space, make a value invalid, so '12x'
    // is not read as 12.
    struct {
        const char *args;
        const char *message;
    } cases[] = {
        {"--test abc", "Pjokflyv: --test needs a whole number of steps from 1 to 2147483647: 'abc'\n"},
        {"--test ''", "Pjokflyv: --test needs a whole number of steps from 1 to 2147483647: ''\n"},
        {"--test 12x", "Pjokflyv: --test needs a whole number of steps from 1 to 2147483647: '12x'\n"},
        {"--test 2147483648", "Pjokflyv: --test needs a whole number of steps from 1 to 2147483647: '2147483648'\n"},
        {"--test -99999999999", "Pjokflyv: --test needs a whole number of steps from 1 to 2147483647: '-99999999999'\n"},
        {"--test -1", "Pjokflyv: --test needs a whole number of steps from 1 to 2147483647: '-1'\n"},
        {"--test 0", "Pjokflyv: --test needs a whole number of steps from 1 to 2147483647: '0'\n"},
        {"--test 1e3", "Pjokflyv: --test needs a whole number of steps from 1 to 2147483647: '1e3'\n"},
        {"--skala -1", "Pjokflyv: --skala needs a whole number from 0 (automatic) to 20: '-1'\n"},
        {"--skala 21", "Pjokflyv: --skala needs a whole number from 0 (automatic) to 20: '21'\n"},
        {"--skala 99999999999999999999", "Pjokflyv: --skala needs a whole number from 0 (automatic) to 20: '99999999999999999999'\n"},
        {"--skala abc", "Pjokflyv: --skala needs a whole number from 0 (automatic) to 20: 'abc'\n"},
        {"--skala ''", "Pjokflyv: --skala needs a whole number from 0 (automatic) to 20: ''\n"},
        {"--skala 0x10", "Pjokflyv: --skala needs a whole number from 0 (automatic) to 20: '0x10'\n"},
        {"--skala 1e3", "Pjokflyv: --skala needs a whole number from 0 (automatic) to 20: '1e3'\n"},
        {"--skala '2 '", "Pjokflyv: --skala needs a whole number from 0 (automatic) to 20: '2 '\n"},
        {"--test 5 --ud ''", "Pjokflyv: --ud needs a folder name\n"},
        {"--test 5 --script missing.txt", "Pjokflyv: cannot read the script missing.txt: No such file or directory\n"},
        {"--test 5 --script /", "Pjokflyv: cannot read the script /: Is a directory\n"},
        {"--test 5 --afspil /", "Pjokflyv: /: cannot read the recording: it is a folder\n"},
        {"--optag /dev/full", "Pjokflyv: cannot record to /dev/full: not a regular file\n"},
        {"--optag /", "Pjokflyv: cannot record to /: not a regular file\n"},
    };
    for (auto &c : cases) {
        // A new folder for each case, so the listing below shows what this one run made.
        std::string dir = temp_dir("pjok-bad");
        // should a refusal fail, no window opens and the run ends at once
        GameRun r = run_game_in(dir, c.args, "SDL_VIDEODRIVER=no_such_driver");
        EXPECT_EQ(r.status, 2) << c.args;
        // No result line: the refusal comes before the first step.
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err, c.message) << c.args;
        // stderr.txt holds the run's captured messages. Even .local is absent, so a refused run
        // does not create its save folder either.
        EXPECT_EQ(names_in(dir), std::set<std::string>{"stderr.txt"}) << c.args << ": nothing is made";
    }
}

TEST(BadInput, LevelOutsideOneToFiftyIsSaidAndStartsAtOne) {
    // 4294967298 is 2^32 + 2: cut down to 32 bits it would be 2, a valid level, so the range has
    // to be checked on the full number. The last case is a valid level and must give no message.
    struct {
        const char *value;
        const char *message;
    } cases[] = {
        {"77", "Pjokflyv: --bane 77 is not a level from 1 to 50; the game starts at level 1\n"},
        {"0", "Pjokflyv: --bane 0 is not a level from 1 to 50; the game starts at level 1\n"},
        {"x", "Pjokflyv: --bane x is not a level from 1 to 50; the game starts at level 1\n"},
        {"4294967298", "Pjokflyv: --bane 4294967298 is not a level from 1 to 50; the game starts at level 1\n"},
        {"3abc", "Pjokflyv: --bane 3abc is not a level from 1 to 50; the game starts at level 1\n"},
        {"1", ""},
    };
    for (auto &c : cases) {
        GameRun r = run_game_in(temp_dir("pjok-bad"), std::string("--test 1 --bane ") + c.value);
        // Unlike a bad --test or --skala, a bad level does not stop the run. It is reported, and
        // the result line below shows level 1.
        EXPECT_EQ(r.status, 0) << c.value;
        EXPECT_EQ(r.out, START_RESULT) << c.value;
        EXPECT_EQ(r.err, c.message) << c.value;
    }
    // a replay names the level typed, not the one it became
    std::string dir = temp_dir("pjok-bad");
    // The level stands on the first line of the recording, which is why the message below points
    // to rec.txt:1.
    write_file(dir + "/rec.txt",
               "# bane 3\n# slut 20 skridt: tilstand 1, bane 3, point 0, liv 3, ombord 0, reddet 0/2\n");
    GameRun r = run_game_in(dir, "--bane 77 --afspil rec.txt --test 5");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("rec.txt:1: the recording starts at level 3, but --bane asks for level 77\n"),
              std::string::npos)
        << r.err;
}

TEST(BadInput, EndlessScriptStopsAtTheSizeOfItsTable) {
    // without the bound this never ends; timeout's 124 would say so
    GameRun r = run_game_in(temp_dir("pjok-bad"), "--test 3 --script /dev/zero", "timeout 120");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, START_RESULT);
    EXPECT_EQ(r.err, "Pjokflyv: /dev/zero: only the first 200000 lines are read\n");
}

TEST(BadInput, OutputFolderThatIsAFile) {
    std::string dir = temp_dir("pjok-bad");
    write_file(dir + "/plain", "x");
    GameRun r = run_game_in(dir, "--test 2 --ud plain");
    // The game still plays its two steps and prints the result; the status alone turns the lost
    // output into a failure.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, START_RESULT);
    EXPECT_EQ(r.err, "Pjokflyv: the output folder plain is not a folder; nothing is written\n");
    EXPECT_EQ(read_file(dir + "/plain"), "x");
}

TEST(BadInput, ReadOnlyOutputFolder) {
    std::string dir = temp_dir("pjok-bad");
    // Permission bits do not stop root from writing, but a read-only mount does.
    TmpfsMount ro(dir + "/ro", 4096, true);
    if (!ro.ok) GTEST_SKIP() << "a read-only folder that holds for root needs a tmpfs mount, not allowed here";
    GameRun r = run_game_in(dir, "--test 2 --ud ro");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, START_RESULT);
    // Steps count from 0, so f00001 is the last of two steps and the first picture tried. The
    // sound is tried on its own after the picture has failed, and gets its own message.
    EXPECT_EQ(r.err,
              "Pjokflyv: cannot write ro/f00001.bmp: Read-only file system\n"
              "Pjokflyv: no more pictures are written\n"
              "Pjokflyv: cannot write ro/lyd.raw: Read-only file system\n");
}

TEST(BadInput, FullDiskLeavesNoPartialFile) {
    std::string dir = temp_dir("pjok-bad");
    TmpfsMount full(dir + "/full", 1024, false);
    if (!full.ok) GTEST_SKIP() << "a small full disk needs a tmpfs mount, not allowed here";
    // a picture is 2.9 MB: it cannot fit, the sound of two steps can
    GameRun r = run_game_in(dir, "--test 2 --ud full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, START_RESULT);
    EXPECT_EQ(r.err,
              "Pjokflyv: cannot write full/f00001.bmp: No space left on device\n"
              "Pjokflyv: no more pictures are written\n");
    // The picture that ran out of space must be gone, while the sound that did fit stays.
    EXPECT_EQ(names_in(dir + "/full"), std::set<std::string>{"lyd.raw"});
    // Each step is 1600 bytes of sound, so two steps give 3200.
    EXPECT_EQ(file_size(dir + "/full/lyd.raw"), 3200);

    GameRun title = run_game_in(dir, "--titelbillede full/t.bmp");
    EXPECT_EQ(title.status, 1);
    // The title option writes two pictures, the second named by adding .2.bmp to the whole name. A
    // full disk on the first does not keep the second from being tried, so both are reported.
    EXPECT_EQ(title.err,
              "Pjokflyv: cannot write full/t.bmp: No space left on device\n"
              "Pjokflyv: cannot write full/t.bmp.2.bmp: No space left on device\n");
    EXPECT_EQ(names_in(dir + "/full"), std::set<std::string>{"lyd.raw"});
}

TEST(BadInput, DiskFullInTheMiddleOfTheSoundLeavesNeitherItNorItsTemporaryFile) {
    std::string dir = temp_dir("pjok-bad");
    TmpfsMount full(dir + "/full", 256, false);
    if (!full.ok) GTEST_SKIP() << "a small full disk needs a tmpfs mount, not allowed here";
    // 400 steps are 640 KB of sound, written in pieces long before the end
    GameRun r = run_game_in(dir, "--test 400 --bot --ud full");
    EXPECT_EQ(r.status, 1);
    // The bot's score does not matter here, only that a result is printed despite the failed
    // writes.
    EXPECT_NE(r.out, "");
    // The sound outgrows the disk during the run, but its message comes last, after that of the
    // picture of step 399.
    EXPECT_EQ(r.err,
              "Pjokflyv: cannot write full/f00399.bmp: No space left on device\n"
              "Pjokflyv: no more pictures are written\n"
              "Pjokflyv: cannot write full/lyd.raw: No space left on device\n");
    EXPECT_TRUE(names_in(dir + "/full").empty());
}

TEST(BadInput, TitlePictureIntoAFolderOrAMissingOne) {
    std::string dir = temp_dir("pjok-bad");
    ASSERT_EQ(mkdir((dir + "/out").c_str(), 0755), 0);
    GameRun folder = run_game_in(dir, "--titelbillede out");
    EXPECT_EQ(folder.status, 1);
    // One message, not two: a target that exists but is not a regular file stops both pictures.
    EXPECT_EQ(folder.err, "Pjokflyv: cannot write out: not a regular file\n");
    EXPECT_TRUE(names_in(dir + "/out").empty());
    // file_size gives -1 for a file that does not exist.
    EXPECT_EQ(file_size(dir + "/out.2.bmp"), -1) << "nothing beside it either";

    GameRun missing = run_game_in(dir, "--titelbillede missing/t.bmp");
    EXPECT_EQ(missing.status, 1);
    // A missing folder is not caught in advance as a wrong kind of target is. Each picture is
    // tried and fails by itself.
    EXPECT_EQ(missing.err,
              "Pjokflyv: cannot write missing/t.bmp: No such file or directory\n"
              "Pjokflyv: cannot write missing/t.bmp.2.bmp: No such file or directory\n");
}

TEST(BadInput, DecodingWithoutWorkerThreadsGivesTheSamePictures) {
    std::string dir = temp_dir("pjok-bad");
    // The language is fixed in both runs, so that the text in the pictures cannot differ.
    ASSERT_EQ(run_game_in(dir, "--sprog en --titelbillede a.bmp").status, 0);
    // a stack no machine can give: every SDL_CreateThread fails
    GameRun r = run_game_in(dir, "--sprog en --titelbillede b.bmp", "SDL_THREAD_STACK_SIZE=1000000000000");
    EXPECT_EQ(r.status, 0) << r.err;
    // Makes sure there is a picture to compare, as two empty results would also be equal.
    EXPECT_GT(file_size(dir + "/b.bmp"), 0);
    // EXPECT_TRUE on the comparison keeps a failure from printing megabytes of picture bytes, as
    // EXPECT_EQ would.
    EXPECT_TRUE(read_file(dir + "/a.bmp") == read_file(dir + "/b.bmp"));
    EXPECT_TRUE(read_file(dir + "/a.bmp.2.bmp") == read_file(dir + "/b.bmp.2.bmp"));
}

TEST(BadInput, TitlePictureOntoADeviceOrAPipe) {
    std::string dir = temp_dir("pjok-bad");
    // Opening a pipe for writing waits until someone reads from it, and nobody does here, so the
    // target's kind must be known before it is opened.
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/null", (dir + "/link").c_str()), 0);
    // t.bmp itself is free, but a folder takes the place of its second picture.
    ASSERT_EQ(mkdir((dir + "/t.bmp.2.bmp").c_str(), 0755), 0);
    struct {
        const char *args;
        const char *message;
    } cases[] = {
        {"--titelbillede /dev/null", "Pjokflyv: cannot write /dev/null: not a regular file\n"},
        {"--titelbillede pipe", "Pjokflyv: cannot write pipe: not a regular file\n"},
        {"--titelbillede link", "Pjokflyv: cannot write link: not a regular file\n"},
        // the second picture's place is checked before the first is written
        {"--titelbillede t.bmp", "Pjokflyv: cannot write t.bmp.2.bmp: not a regular file\n"},
    };
    for (auto &c : cases) {
        GameRun r = run_game_in(dir, c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.err, c.message) << c.args;
    }
    EXPECT_EQ(file_size("/dev/null.2.bmp"), -1);
    // All four runs share this folder. .local comes from the runs themselves, and t.bmp must be
    // missing. The parentheses around the set keep the macro from splitting it at its commas.
    EXPECT_EQ(names_in(dir), (std::set<std::string>{".local", "link", "pipe", "stderr.txt", "t.bmp.2.bmp"}))
        << "no picture beside any of them";
}

// A named pipe where a save file belongs would block the start in open() until
// someone wrote to it.
TEST(BadInput, SaveFilesThatAreNamedPipesDoNotHangTheStart) {
    std::string dir = temp_dir("pjok-bad");
    const std::string save = dir + "/.local/share/pjokflyv";
    ASSERT_EQ(system(("mkdir -p '" + save + "'").c_str()), 0);
    ASSERT_EQ(mkfifo((save + "/rekorder.txt").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((save + "/indstillinger.txt").c_str(), 0644), 0);
    // The same run in a folder without save files gives the result to compare with.
    const GameRun plain = run_game_in(temp_dir("pjok-bad"), "--test 60 --bot");
    ASSERT_EQ(plain.status, 0);
    GameRun r = run_game_in(dir, "--test 60 --bot", "timeout 30");
    EXPECT_EQ(r.status, 0) << "124 is a hang";
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(r.err, "Pjokflyv: " + save + "/rekorder.txt is not a regular file; the built-in high scores are used\n" +
                         "Pjokflyv: " + save + "/indstillinger.txt is not a regular file; the saved language is not read\n");
    // and the title picture shows the built-in table, as without the file
    ASSERT_EQ(run_game_in(dir, "--sprog en --titelbillede a.bmp", "timeout 30").status, 0);
    const std::string clean = temp_dir("pjok-bad");
    ASSERT_EQ(run_game_in(clean, "--sprog en --titelbillede b.bmp").status, 0);
    // Only the second picture is compared, the one with the high scores.
    EXPECT_TRUE(read_file(dir + "/a.bmp.2.bmp") == read_file(clean + "/b.bmp.2.bmp"));
}

TEST(BadInput, UnknownLanguageIsNamedAndTheSavedOneUsed) {
    std::string dir = temp_dir("pjok-bad");
    ASSERT_EQ(system(("mkdir -p '" + dir + "/.local/share/pjokflyv'").c_str()), 0);
    write_file(dir + "/.local/share/pjokflyv/indstillinger.txt", "sprog sv\n");
    // The unknown name is passed over rather than refused, so the picture is made in the language
    // saved above.
    GameRun r = run_game_in(dir, "--sprog abc --titelbillede a.bmp");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Pjokflyv: --sprog abc is not a language of the game; the saved language or the system's is used\n");
    // Asking for Swedish by name gives the picture that the saved setting should have led to.
    ASSERT_EQ(run_game_in(dir, "--sprog sv --titelbillede b.bmp").status, 0);
    EXPECT_TRUE(read_file(dir + "/a.bmp") == read_file(dir + "/b.bmp")) << "the saved Swedish";
}

TEST(BadInput, SoundTestSaysWhyInEnglishAndLeavesNoPartialFile) {
    std::string dir = temp_dir("pjok-bad");
    GameRun missing = run_game_in(dir, "", "JULEN_LYDPROEVE=missing/m.raw");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Pjokflyv: cannot write the sound test to missing/m.raw: No such file or directory\n");
    // /dev/full can be opened and fails only when written to, with "No space left on device". The
    // other message shows that it is refused for its kind before that.
    GameRun device = run_game_in(dir, "", "JULEN_LYDPROEVE=/dev/full");
    EXPECT_EQ(device.status, 1);
    EXPECT_EQ(device.err, "Pjokflyv: cannot write the sound test to /dev/full: not a regular file\n");

    TmpfsMount full(dir + "/full", 1024, false);
    if (!full.ok) GTEST_SKIP() << "a small full disk needs a tmpfs mount, not allowed here";
    // 5.76 MB of sound cannot fit; the file from before stays as it was
    write_file(dir + "/full/m.raw", "old");
    GameRun r = run_game_in(dir, "", "JULEN_LYDPROEVE=full/m.raw");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Pjokflyv: cannot write the sound test to full/m.raw: No space left on device\n");
    // No temporary file may stay beside the old one, which is to be replaced only by a complete
    // new file.
    EXPECT_EQ(names_in(dir + "/full"), std::set<std::string>{"m.raw"});
    EXPECT_EQ(read_file(dir + "/full/m.raw"), "old");
}
