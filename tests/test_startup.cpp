// Options, the save directory and the reading of both save files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "app/app.h"

namespace {

// Puts the program's name in argv[0] and the given words after it, so at most 31 fit. The array is
// gone after the call, but the words are literals, so a pointer to one kept in opt stays valid.
bool parse(std::initializer_list<const char *> args, LaunchOptions *opt) {
    const char *argv[32] = {"pjokflyv"};
    int argc = 1;
    for (const char *a : args) argv[argc++] = a;
    return parse_options(argc, (char **)argv, opt);
}

// Gives each test an empty home of its own with the save folder made and the built-in table
// loaded. Files are then written by the test itself.
struct SaveDir : ::testing::Test {
    std::string home;
    void SetUp() override {
        char tmpl[] = "/tmp/pjok-home-XXXXXX";
        home = mkdtemp(tmpl);
        setenv("HOME", home.c_str(), 1);
        memcpy(high_scores, DEFAULT_HIGH_SCORES, sizeof high_scores);
        prepare_save_dir();
    }
    // Binary mode keeps \r\n as given, and the stream closes on return, so the text is on disk
    // before it is read.
    void write(const char *path, const std::string &text) {
        std::ofstream f(path, std::ios::binary);
        f << text;
    }
};

}  // namespace

TEST(Options, ValuesAndDefaults) {
    LaunchOptions o;
    ASSERT_TRUE(parse({}, &o));
    EXPECT_EQ(o.start_level_index, 0u);
    EXPECT_STREQ(o.output_dir, ".");
    EXPECT_EQ(o.script_path, nullptr);
    EXPECT_EQ(o.fixed_scale, 0);

    // A level counts from 1 on the command line and from 0 in the options, so 50 becomes 49. The "
    // +12" shows that a leading blank and a plus sign are accepted.
    ASSERT_TRUE(parse({"--bane", "50", "--skala", "3", "--test", " +12", "--fuldskaerm", "--bot", "--sprog", "sv",
                       "--ud", "out", "--script", "s.txt", "--titelbillede", "t.bmp"},
                      &o));
    EXPECT_EQ(o.start_level_index, 49u);
    EXPECT_EQ(o.fixed_scale, 3);
    EXPECT_EQ(o.test_steps, 12);
    EXPECT_EQ(o.fullscreen, 1);
    EXPECT_EQ(o.autopilot, 1);
    EXPECT_STREQ(o.language_option, "sv");
    EXPECT_STREQ(o.output_dir, "out");
    EXPECT_STREQ(o.script_path, "s.txt");
    EXPECT_STREQ(o.title_image_path, "t.bmp");
}

// A bad level is no error: parsing still succeeds and the game starts at index 0. The whole value
// must be a number, so "3abc" and "3.5" give 0 and not 2.
TEST(Options, LevelOutsideOneToFiftyStartsAtOne) {
    struct {
        const char *value;
        uint32_t index;
    } cases[] = {{"1", 0},          {"50", 49}, {"0", 0}, {"51", 0},   {"-3", 0},    {"x", 0},
                 {"4294967297", 0}, {"7", 6},   {" +7", 6}, {"3abc", 0}, {"3.5", 0},  {"", 0}};
    for (auto &c : cases) {
        LaunchOptions o;
        ASSERT_TRUE(parse({"--bane", c.value}, &o));
        EXPECT_EQ(o.start_level_index, c.index) << c.value;
    }
}

// An option that needs a value fails when it comes last, even after valid ones, and names must
// match in case.
TEST(Options, UnknownOrValuelessEndsParsing) {
    LaunchOptions o;
    EXPECT_FALSE(parse({"--bane"}, &o));
    EXPECT_FALSE(parse({"--test", "4", "--nope"}, &o));
    EXPECT_FALSE(parse({"--bot", "--by"}, &o));
    EXPECT_FALSE(parse({"--BANE", "3"}, &o));
    EXPECT_TRUE(parse({"--by", "9"}, &o));
}

TEST_F(SaveDir, CreatesTheDirectoryAndItsPaths) {
    EXPECT_EQ(std::string(save_dir), home + "/.local/share/pjokflyv");
    EXPECT_EQ(std::string(high_score_path), home + "/.local/share/pjokflyv/rekorder.txt");
    EXPECT_EQ(std::string(settings_path), home + "/.local/share/pjokflyv/indstillinger.txt");
    struct stat st;
    ASSERT_EQ(stat(save_dir, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The write bits of group and others are left out on both sides, so a folder made as 0775
    // passes as well as 0755.
    EXPECT_EQ(st.st_mode & 0777 & ~0022u, 0755u & ~0022u);
}

// SetUp has filled the paths, so they must be cleared here. Reading without a path then leaves the
// table as it is and gives no language.
TEST_F(SaveDir, NoHomeMeansNoFiles) {
    unsetenv("HOME");
    prepare_save_dir();
    EXPECT_STREQ(high_score_path, "");
    EXPECT_STREQ(settings_path, "");
    read_high_scores();
    EXPECT_EQ(read_settings(), nullptr);
    EXPECT_EQ(memcmp(high_scores, DEFAULT_HIGH_SCORES, sizeof high_scores), 0);
}

TEST_F(SaveDir, EmptyHomeIsNoHome) {
    // not "/.local/share/pjokflyv"
    setenv("HOME", "", 1);
    // An empty HOME must also clear the folder and paths that SetUp made.
    prepare_save_dir();
    EXPECT_STREQ(save_dir, "");
    EXPECT_STREQ(high_score_path, "");
    EXPECT_STREQ(settings_path, "");
}

TEST_F(SaveDir, HomeTooLongForTheBufferSavesNothing) {
    // This home is 895 bytes long, before the save folder and file names are added. The paths must
    // come out empty, not cut short, since a cut path would name some other place.
    std::string long_home = "/tmp/" + std::string(890, 'h');
    setenv("HOME", long_home.c_str(), 1);
    prepare_save_dir();
    EXPECT_STREQ(high_score_path, "");
    EXPECT_STREQ(settings_path, "");
}

// The last line with a code wins, and a code is cut at 15 bytes. In the long-line cases 63 bytes,
// 9 + 54 or 63 marks, stand before a tail that would pass for a language line by itself.
TEST_F(SaveDir, SettingsTakeTheLastLanguageLine) {
    struct {
        std::string text;
        const char *code;
    } cases[] = {
        {"sprog sv\n", "sv"},
        {"sprog da\nvolume 3\nsprog pt_BR\n", "pt_BR"},
        {"", nullptr},
        {"sprog\n", nullptr},
        {"sprog averyveryverylongcode\n", "averyveryverylo"},
        // a line longer than the buffer is one line: its tail is not read as another
        {"sprog sv " + std::string(54, 'x') + "sprog de\n", "sv"},
        {std::string(63, '#') + "sprog de\n", nullptr},
        {"sprog fi\r\n", "fi"},
    };
    for (auto &c : cases) {
        write(settings_path, c.text);
        const char *got = read_settings();
        if (c.code)
            EXPECT_STREQ(got, c.code) << c.text;
        else
            EXPECT_EQ(got, nullptr) << c.text;
    }
    // The last case read "fi", so a null here shows that a missing file does not give back the
    // earlier code.
    remove(settings_path);
    EXPECT_EQ(read_settings(), nullptr);
}
