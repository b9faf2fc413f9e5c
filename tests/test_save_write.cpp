// Committing a high score and writing the save files: row order, the stored
// level, missing or unwritable files, and crashes or a full disk mid-write.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/main_loop.h"
#include "app/name_entry.h"
#include "app/save_write.h"
#include "game/game.h"
#include "tests/tmpfs_mount.h"

namespace {

// Reads the file's bytes as they are, so a stray \r or byte-order mark would show in a comparison.
// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Builds the text a saved table must have, one "score level name" line a row, from rows in memory.
// Two 32-bit numbers take at most 11 characters each and a stored name 15 bytes, so 64 bytes hold
// a line.
std::string table_text(const HighScoreEntry *rows) {
    std::string out;
    char line[64];
    for (int k = 0; k < HIGH_SCORE_ROWS; k++) {
        snprintf(line, sizeof line, "%d %d %s\n", rows[k].score, rows[k].level, rows[k].name);
        out += line;
    }
    return out;
}

// Lists a folder without the names that begin with a dot, "." and ".." among them. A folder that
// cannot be opened counts as empty. The order is readdir's, so the tests look at the count or at
// single names.
std::vector<std::string> files_in(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// Gives each test its own home under /tmp and puts the table, the paths and the app state back
// first, since these are globals that one test would otherwise pass on to the next.
struct SaveWrite : ::testing::Test {
    std::string home;
    std::string old_home;
    bool had_home = false;

    void SetUp() override {
        // HOME is copied into a string because the setenv below may make getenv's pointer invalid.
        if (const char *h = getenv("HOME")) {
            had_home = true;
            old_home = h;
        }
        // mkdtemp writes the chosen name over the X's, so the template must be a writable array
        // and not a literal.
        char tmpl[] = "/tmp/pjok-save-XXXXXX";
        home = mkdtemp(tmpl);
        // HOME has to be set before prepare_save_dir, which builds the save paths from it.
        setenv("HOME", home.c_str(), 1);
        memcpy(high_scores, DEFAULT_HIGH_SCORES, sizeof high_scores);
        prepare_save_dir();
        reset_loop();
        // Starting in name entry makes the APP_TITLE that tests check after a commit a real change
        // of state.
        app_state = APP_NAME_ENTRY;
    }
    void TearDown() override {
        // A HOME that was not set is removed again rather than left empty, since the two are
        // different environments.
        if (had_home)
            setenv("HOME", old_home.c_str(), 1);
        else
            unsetenv("HOME");
        std::string cmd = "rm -rf '" + home + "'";
        if (system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
        // With both paths empty, a later save has no file to go to and cannot reach into the
        // folder just removed.
        high_score_path[0] = 0;
        settings_path[0] = 0;
    }
    // Fills the globals that commit_high_score reads, as a finished name entry would leave them.
    // The rank is the row from 0, and the level is an index from 0 that is stored one higher:
    // level 1 here is saved as 2.
    static void commit(int rank, int32_t score, int32_t level, const char *name) {
        new_entry_rank = rank;
        game.score = score;
        game.level = level;
        snprintf(name_buffer, sizeof name_buffer, "%s", name);
        commit_high_score();
    }
};

}  // namespace

// Rank 9 is the last row, so the commit overwrites it and has nothing to shift.
TEST_F(SaveWrite, EmptyNameIsStoredAsPjok) {
    commit(9, 800, 1, "");
    EXPECT_STREQ(high_scores[9].name, "Pjok");
    EXPECT_EQ(high_scores[9].score, 800);
    EXPECT_EQ(high_scores[9].level, 2);
    // row 9 is replaced; nothing above it moves
    EXPECT_EQ(memcmp(high_scores, DEFAULT_HIGH_SCORES, 9 * sizeof(HighScoreEntry)), 0);
    EXPECT_EQ(app_state, APP_TITLE);
    EXPECT_EQ(ui_ticks, 420);
}

// A commit at rank 0 moves row k - 1 to row k for every k from 1 to 9. The built-in ninth row,
// Gnisten, ends up last and the tenth drops out.
TEST_F(SaveWrite, NewBestMovesEveryRowAndIsWrittenFirst) {
    commit(0, 9000, 4, "Åse Ø");
    EXPECT_STREQ(high_scores[0].name, "Åse Ø");
    EXPECT_EQ(high_scores[0].level, 5);  // level index 4 is level 5
    for (int k = 1; k < HIGH_SCORE_ROWS; k++) {
        EXPECT_STREQ(high_scores[k].name, DEFAULT_HIGH_SCORES[k - 1].name) << k;
        EXPECT_EQ(high_scores[k].score, DEFAULT_HIGH_SCORES[k - 1].score) << k;
    }
    // The first line is checked against a literal, so that an error shared by table_text and the
    // writer's format would still be noticed. The whole file is then checked against the table in
    // memory.
    std::string text = read_file(high_score_path);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "9000 5 Åse Ø\n");
    EXPECT_EQ(text, table_text(high_scores));
    EXPECT_EQ(text.find("Faldskærmen"), std::string::npos);  // the old tenth row is gone

    // and reads back as it was, blanks in the name included
    memcpy(high_scores, DEFAULT_HIGH_SCORES, sizeof high_scores);
    // The table was put back to the built-in rows just before, so the new name and score can only
    // have come from the file.
    read_high_scores();
    EXPECT_STREQ(high_scores[0].name, "Åse Ø");
    EXPECT_EQ(high_scores[0].score, 9000);
    EXPECT_STREQ(high_scores[9].name, "Gnisten");
}

// Rows 0 to 3 keep every byte, built-in row 4 moves to 5, and built-in row 8 moves to 9.
TEST_F(SaveWrite, MiddleRowShiftsOnlyTheRowsBelow) {
    commit(4, 5000, 8, "Mid");
    EXPECT_EQ(memcmp(high_scores, DEFAULT_HIGH_SCORES, 4 * sizeof(HighScoreEntry)), 0);
    EXPECT_STREQ(high_scores[4].name, "Mid");
    EXPECT_STREQ(high_scores[5].name, "Vindposen");
    EXPECT_STREQ(high_scores[9].name, "Gnisten");
}

TEST_F(SaveWrite, UnwritableFileKeepsTheTableInMemory) {
    // the file's place is taken by a directory: it is not replaced
    ASSERT_EQ(mkdir(high_score_path, 0755), 0);
    // Stderr is compared whole, so a second message or a missing one fails the test as well as a
    // wrong text does.
    testing::internal::CaptureStderr();
    commit(0, 9000, 0, "Ida");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("Pjokflyv: cannot save ") + high_score_path + ": not a regular file\n");
    // The failed save does not undo the commit: the row is in the table and the game goes on to
    // the title.
    EXPECT_STREQ(high_scores[0].name, "Ida");
    EXPECT_EQ(app_state, APP_TITLE);
    struct stat st;
    ASSERT_EQ(stat(high_score_path, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // and no temporary file is left behind
    EXPECT_EQ(files_in(save_dir).size(), 1u);

    // a directory that does not exist; each failure is said, naming the file
    snprintf(high_score_path, sizeof high_score_path, "%s/missing/rekorder.txt", save_dir);
    // One capture spans both failing saves, so their two messages are checked together and in
    // order.
    testing::internal::CaptureStderr();
    commit(1, 8500, 0, "Bo");
    EXPECT_STREQ(high_scores[1].name, "Bo");
    snprintf(settings_path, sizeof settings_path, "%s/missing/indstillinger.txt", save_dir);
    EXPECT_FALSE(write_settings("sv"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("Pjokflyv: cannot save ") + high_score_path + ": No such file or directory\n" +
                  "Pjokflyv: cannot save " + settings_path + ": No such file or directory\n");
}

// SetUp has already filled both paths, so prepare_save_dir must clear them and not just leave them
// alone. The folder it made under the old home is looked at last, to show that nothing went there.
TEST_F(SaveWrite, WithoutHomeNothingIsWritten) {
    unsetenv("HOME");
    prepare_save_dir();
    EXPECT_STREQ(high_score_path, "");
    EXPECT_STREQ(settings_path, "");
    commit(0, 9000, 2, "Ida");
    EXPECT_STREQ(high_scores[0].name, "Ida");
    EXPECT_FALSE(write_settings("sv"));
    EXPECT_TRUE(files_in(home + "/.local/share/pjokflyv").empty());
}

TEST_F(SaveWrite, SettingsHoldOnlyTheLanguageLine) {
    {
        // The inner block closes the stream, which puts the text on disk before write_settings
        // runs. The second line must be gone afterwards: the file is replaced, not added to.
        std::ofstream f(settings_path);
        f << "sprog sv\nsomething else\n";
    }
    EXPECT_TRUE(write_settings("pt_BR"));
    EXPECT_EQ(read_file(settings_path), "sprog pt_BR\n");
    EXPECT_STREQ(read_settings(), "pt_BR");
}

// A full disk (here a file-size limit) while writing keeps the old table.
TEST_F(SaveWrite, FailedWriteKeepsTheOldFile) {
    // A good save first, so that there is an old file to lose.
    ASSERT_TRUE(write_high_score_file(high_score_path));
    const std::string before = read_file(high_score_path);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The limit is set in a child process because it holds for the whole process and would also
    // stop the test runner's own writes.
    if (child == 0) {
        // By default, going past the limit kills the process with SIGXFSZ. With the signal ignored
        // the write fails with an error instead, as it does on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        // The new first row, "99999 1 Full" and its line end, takes 13 bytes and would fit in 60,
        // but ten rows do not, so the table cannot be written whole.
        rlimit limit = {60, 60};
        setrlimit(RLIMIT_FSIZE, &limit);
        new_entry_rank = 0;
        game.score = 99999;
        game.level = 0;
        snprintf(name_buffer, sizeof name_buffer, "Full");
        commit_high_score();
        // _exit leaves without running the exit handlers or flushing the buffers copied from the
        // parent. The exit status tells the parent whether the table in memory took the score, as
        // a failed expectation in the child would not reach it.
        _exit(high_scores[0].score == 99999 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal fails here, before its exit status is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(high_score_path), before);
    EXPECT_EQ(files_in(save_dir).size(), 1u);
}

// Kill a process that commits new best scores without pause, at random
// moments: the file must always hold one whole table, the old or the new.
TEST_F(SaveWrite, KilledDuringCommitLeavesAWholeTable) {
    // A fixed seed gives the same delays in each run, though where the kill lands still depends on
    // scheduling.
    srand(12345);
    int rounds_with_commits = 0;
    for (int round = 0; round < 12; round++) {
        // Each round starts from the built-in table in memory and on disk. The child changes its
        // own copy of the memory, but the read further down changes the parent's.
        memcpy(high_scores, DEFAULT_HIGH_SCORES, sizeof high_scores);
        ASSERT_TRUE(write_high_score_file(high_score_path));
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no end of its own; the parent's SIGKILL stops it. That signal cannot be
            // caught, so the child gets no chance to tidy up.
            for (int n = 1;; n++) {
                new_entry_rank = 0;
                game.score = 10000 + n;
                game.level = 0;
                snprintf(name_buffer, sizeof name_buffer, "n%d", n);
                commit_high_score();
            }
        }
        // Waits from 2 to just under 22 milliseconds, so that the kill falls at different points
        // of a commit.
        usleep(2000 + rand() % 20000);
        kill(child, SIGKILL);
        // Waiting for the child's end makes sure that it no longer writes when the file is read.
        waitpid(child, nullptr, 0);

        // after n commits row k < n holds commit n - k, the rest the defaults
        const std::string text = read_file(high_score_path);
        memcpy(high_scores, DEFAULT_HIGH_SCORES, sizeof high_scores);
        read_high_scores();
        // The number of commits that reached the file, taken from its best score: 10003 means 3.
        // When the built-in rows still lead, it is 0.
        const int n = high_scores[0].score > 10000 ? high_scores[0].score - 10000 : 0;
        HighScoreEntry want[HIGH_SCORE_ROWS];
        // With n = 3 the rows wanted are n3, n2 and n1 with scores 10003, 10002 and 10001, then
        // built-in rows 0 to 6.
        for (int k = 0; k < HIGH_SCORE_ROWS; k++) {
            if (k < n) {
                want[k] = HighScoreEntry{};
                snprintf(want[k].name, sizeof want[k].name, "n%d", n - k);
                want[k].score = 10000 + n - k;
                want[k].level = 1;
            } else {
                want[k] = DEFAULT_HIGH_SCORES[k - n];
            }
        }
        // The raw text is compared, not the table read from it, because reading fills missing rows
        // with the built-in ones and would hide a file cut short.
        ASSERT_EQ(text, table_text(want)) << "round " << round;
        rounds_with_commits += n > 0;
        // a killed commit may leave its temporary file, never a broken table
        for (const std::string &name : files_in(save_dir))
            if (name != "rekorder.txt") unlink((std::string(save_dir) + "/" + name).c_str());
    }
    // Without this the test would also pass if every child were killed before its first commit.
    EXPECT_GT(rounds_with_commits, 0);
}

// Every name the name entry can take reads back from the file as it was typed.
TEST_F(SaveWrite, TypedNamesReadBackExactly) {
    // The literal before the "a" is split because a hex escape takes every hex digit that follows,
    // so \x98a would be read as one escape.
    const char *names[] = {
        " ",            // a blank
        "   ",          // only blanks
        "  lead",       // leading blanks
        "trail  ",      // trailing blanks
        " mid dle ",    // both, and one inside
        "\xc3\xa6\xc3\xb8\xc3\xa5\xc3\x86\xc3\x98" "a",  // 11 bytes: five two-byte letters and one more
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",  // 9 bytes: three three-byte letters
        "\xe2\x82\xac \xe2\x82\xac\xe2\x82\xac",  // 10 bytes: blanks between euro signs
    };
    for (const char *typed : names) {
        memcpy(high_scores, DEFAULT_HIGH_SCORES, sizeof high_scores);
        app_state = APP_NAME_ENTRY;
        name_buffer[0] = 0;
        // The first byte gives the character's length: 0x20 is one byte, 0xC3 begins two and 0xE6
        // three. The list has no four-byte characters.
        for (const char *p = typed; *p;) {
            // one character per text event, as the name entry receives them
            int n = ((unsigned char)*p < 0x80) ? 1 : ((unsigned char)*p < 0xE0) ? 2 : 3;
            ASSERT_TRUE(name_append_text(std::string(p, (size_t)n).c_str())) << typed;
            p += n;
        }
        // Rank 3 pushes built-in row 3, Vandbomben, to row 4. Finding it there shows that blanks
        // in the name did not upset the line after it.
        new_entry_rank = 3;
        game.score = 4950;
        game.level = 7;
        commit_high_score();
        memcpy(high_scores, DEFAULT_HIGH_SCORES, sizeof high_scores);
        read_high_scores();
        EXPECT_STREQ(high_scores[3].name, typed) << "'" << typed << "'";
        EXPECT_EQ(high_scores[3].score, 4950);
        EXPECT_EQ(high_scores[3].level, 8);
        EXPECT_STREQ(high_scores[4].name, "Vandbomben") << typed;
    }
    // what could not read back is not taken in
    name_buffer[0] = 0;
    // A text with a control character is refused as a whole: of "a\nb" not even the a is kept, as
    // the empty buffer shows.
    for (const char *text : {"a\nb", "\t", "\r", "\x7f", "x\x1b"}) EXPECT_FALSE(name_append_text(text)) << text;
    EXPECT_STREQ(name_buffer, "");
}

TEST_F(SaveWrite, ByteOrderMarkIsSkippedInBothFiles) {
    {
        std::ofstream f(high_score_path, std::ios::binary);
        // The literal is split after the mark, or the 9 would be read as part of the hex escape.
        f << "\xef\xbb\xbf" "9000 12 Anna\n8000 7 Bo\n";
    }
    read_high_scores();
    EXPECT_STREQ(high_scores[0].name, "Anna");
    EXPECT_EQ(high_scores[0].score, 9000);
    EXPECT_STREQ(high_scores[1].name, "Bo");
    {
        std::ofstream f(settings_path, std::ios::binary);
        f << "\xef\xbb\xbf" "sprog sv\n";
    }
    EXPECT_STREQ(read_settings(), "sv");
}

// A save file kept elsewhere through a symbolic link stays a link: its target is written.
TEST_F(SaveWrite, WritesGoThroughSymbolicLinks) {
    const std::string elsewhere = home + "/synced";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
    // The target does not exist yet, so the first commit has to create it through the link.
    ASSERT_EQ(symlink((elsewhere + "/scores.txt").c_str(), high_score_path), 0);  // dangling at first
    // A relative target counts from the link's own folder: three steps up from
    // .local/share/pjokflyv is the home folder.
    ASSERT_EQ(symlink("../../../synced/settings.txt", settings_path), 0);         // relative
    commit(0, 9100, 2, "Link");
    EXPECT_TRUE(write_settings("fi"));
    struct stat st;
    // lstat looks at the link itself, where stat would follow it and report the target.
    ASSERT_EQ(lstat(high_score_path, &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat(settings_path, &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_file(elsewhere + "/scores.txt").substr(0, 12), "9100 3 Link\n");
    EXPECT_EQ(read_file(elsewhere + "/settings.txt"), "sprog fi\n");
    EXPECT_EQ(files_in(elsewhere).size(), 2u) << "no temporary file left";
    // and again over the target that now exists
    commit(0, 9200, 2, "Again");
    EXPECT_EQ(read_file(elsewhere + "/scores.txt").substr(0, 13), "9200 3 Again\n");
    ASSERT_EQ(lstat(high_score_path, &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(SaveWrite, FullDiskKeepsTheOldFileAndSaysSo) {
    ASSERT_TRUE(write_high_score_file(high_score_path));
    const std::string before = read_file(high_score_path);
    // the save folder itself on a tiny disk, filled up but for the old file
    const std::string moved = home + "/old.txt";
    // The old file is moved out of the way because a mount hides what the folder held. Its text is
    // written again on the new disk before the filler takes the rest.
    ASSERT_EQ(rename(high_score_path, moved.c_str()), 0);
    TmpfsMount disk(save_dir, 8, false);
    // Mounting needs rights that not every machine gives, so the test is skipped there and does
    // not fail.
    if (!disk.ok) GTEST_SKIP() << "a full disk needs a tmpfs mount, not allowed here";
    {
        std::ofstream f(high_score_path, std::ios::binary);
        f << before;
    }
    {
        std::ofstream fill(std::string(save_dir) + "/filler", std::ios::binary);
        fill << std::string(64 * 1024, 'x');
    }
    testing::internal::CaptureStderr();
    commit(0, 9999, 0, "Full");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("Pjokflyv: cannot save ") + high_score_path + ": No space left on device\n");
    EXPECT_STREQ(high_scores[0].name, "Full") << "the table in memory is updated";
    EXPECT_EQ(read_file(high_score_path), before);
    // The two files are the old table and the filler.
    EXPECT_EQ(files_in(save_dir).size(), 2u) << "no temporary file left";
}

// Damaged high-score files: what is read, and the next save writes back
// exactly that, sorted, with no row lost or invented.
TEST_F(SaveWrite, DamagedFilesReadWholeAndSaveWhatWasRead) {
    // the text of the built-in rows from row k on
    auto defaults_from = [](int k) {
        std::string out;
        for (; k < HIGH_SCORE_ROWS; k++) {
            const HighScoreEntry &row = DEFAULT_HIGH_SCORES[k];
            out += std::to_string(row.score) + " " + std::to_string(row.level) + " " + row.name + "\n";
        }
        return out;
    };
    // Eight rows of 7 bytes each, used to fill up a table. After three rows from the file only
    // seven more fit, hence the cut at 7 * 7 bytes in the CRLF case.
    const std::string tens = "10 1 a\n10 1 b\n10 1 c\n10 1 d\n10 1 e\n10 1 f\n10 1 g\n10 1 h\n";
    struct {
        const char *what;
        std::string file;
        std::string saved;
    } cases[] = {
        {"a line longer than the buffer: its tail is no row, the rows after it stay",
         "9000 10 " + std::string(119, 'A') + "7777 3 invented\n8000 9 Bo\n7500 8 Cy\n",
         "9000 10 AAAAAAAAAAAAAAA\n8000 9 Bo\n7500 8 Cy\n" + defaults_from(3)},
        {"blank and unreadable lines take no place",
         "9000 10 Anna\n\n   \ngarbage\n100 2\n100 2 \n8000 9 Bo\n",
         "9000 10 Anna\n8000 9 Bo\n" + defaults_from(2)},
        {"a score or level outside 32 bits is unreadable",
         "9000 10 Anna\n99999999999 5 Huge\n8500 4294967297 Far\n8000 9 Bo\n",
         "9000 10 Anna\n8000 9 Bo\n" + defaults_from(2)},
        {"ten unsorted rows are sorted, ties in the file's order",
         "100 1 low\n900 9 b1\n500 5 mid\n900 8 b2\n-5 99 neg\n900 7 b3\n1 1 one\n2 2 two\n3 3 three\n4 4 four\n",
         "900 9 b1\n900 8 b2\n900 7 b3\n500 5 mid\n100 1 low\n4 4 four\n3 3 three\n2 2 two\n1 1 one\n-5 99 neg\n"},
        {"a short file fills the first places; the built-in rows below are sorted in",
         "100 2 x\n6000 9 y\n",
         "6000 9 y\n" + defaults_from(2) + "100 2 x\n"},
        {"CRLF lines lose their \\r",
         "9000 10 Anna\r\n8000 9 Bo Bo\r\n7000 8 \r\n6000 7 Cy\r\r\n" + tens,
         "9000 10 Anna\n8000 9 Bo Bo\n6000 7 Cy\n" + tens.substr(0, 7 * 7)},
        {"names are cut at 15 bytes between two characters",
         "9000 10 ABCDEFGHIJKLMNOPQRST\n"
         "8000 9 ABCDEFGHIJKLMN\xc3\x86\n"
         "7000 8 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n"
         "6000 7 ABCDEFGHIJKL\xf0\x9f\x98\x80\n"
         "5000 6 ABCDEFGHIJKLMN\r\r\n",
         "9000 10 ABCDEFGHIJKLMNO\n8000 9 ABCDEFGHIJKLMN\n7000 8 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe6\x97\xa5\xe6\x9c\xac\n"
         "6000 7 ABCDEFGHIJKL\n5000 6 ABCDEFGHIJKLMN\n" + defaults_from(5)},
        {"a byte-order mark, blanks in names; lines after the tenth row are not read",
         "\xef\xbb\xbf" "9000 12  lead\n8000 7 Two Word Name\n" + tens + "20 1 eleventh\n",
         "9000 12  lead\n8000 7 Two Word Name\n" + tens},
    };
    for (auto &c : cases) {
        // Places the file does not fill keep what the table held, so each case must start from the
        // built-in rows.
        memcpy(high_scores, DEFAULT_HIGH_SCORES, sizeof high_scores);
        {
            std::ofstream f(high_score_path, std::ios::binary);
            f << c.file;
        }
        read_high_scores();
        // Saved directly, with no commit between, so no new row mixes with what was read.
        ASSERT_TRUE(write_high_score_file(high_score_path)) << c.what;
        const std::string saved = read_file(high_score_path);
        EXPECT_EQ(saved, c.saved) << c.what;
        // and what was saved reads back to itself
        memcpy(high_scores, DEFAULT_HIGH_SCORES, sizeof high_scores);
        // A second round must change nothing: sorting, cutting names and dropping lines are all
        // done after the first.
        read_high_scores();
        EXPECT_EQ(table_text(high_scores), saved) << c.what;
    }
}
