// The headless test run end to end, through the game binary.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app.h"
#include "tests/test_support.h"

namespace {

// runs the game with the given arguments and environment in `dir`, or in a new directory
GameRun run_game(const std::string &args, const std::string &env = "", const std::string &dir = "") {
    // An empty `dir` gets a fresh directory, so runs don't see each other's files. Tests that read
    // pictures or sound back pass their own `dir`: output lands there without --ud, and a relative
    // name such as s.txt in --script is found there.
    return run_game_in(dir.empty() ? temp_dir() : dir, args, env);
}

// Callers put the returned path between single quotes in the argument string, so spaces in the
// data directory's path do no harm, but a single quote in it would end the quoting early.
std::string data(const char *name) { return std::string(PJOK_TEST_DATA) + "/" + name; }

}  // namespace

// expected results computed by an independent model of the game
TEST(Golden, ScriptedAndAutopilotRuns) {
    struct {
        const char *args;
        const char *line;
    } cases[] = {
        {"--bane 1 --test 2681 --script ", "tilstand 1, bane 2, point 1000, liv 2, ombord 0, reddet 0/2\n"},
        {"--bane 6 --test 2402 --script ", "tilstand 0, bane 7, point 650, liv 3, ombord 0, reddet 0/2\n"},
    };
    // Paired with `cases` by index: the args end in "--script " and the quoted path is appended to
    // them. A new run needs an entry in both arrays and a higher loop bound.
    const char *scripts[] = {"b00-level01.txt", "b01-level06.txt"};
    for (int i = 0; i < 2; i++) {
        GameRun r = run_game(std::string(cases[i].args) + "'" + data(scripts[i]) + "'");
        EXPECT_EQ(r.out, cases[i].line) << scripts[i];
        EXPECT_EQ(r.status, 0);
    }
}

// REDNING_SNAK=1 adds lines on stderr for levels cleared and crashes, in the order they happen.
// The runs are those of the test above, so the first one's crash on bane 2 agrees with its result
// line of bane 2 and liv 2. The last run repeats the second without the variable and must leave
// stderr empty.
TEST(Golden, RescueDiagnostics) {
    GameRun a = run_game("--bane 1 --test 2681 --script '" + data("b00-level01.txt") + "'", "REDNING_SNAK=1");
    EXPECT_EQ(a.err,
              "bane 1 klaret: 3 af 3 reddet (skulle 2), 2 slukket\n"
              "styrt bane 2 t=224 x=146 y=551 vx=-0.0 vy=2.8 varme=0 brænd=97\n");
    GameRun b = run_game("--bane 6 --test 2402 --script '" + data("b01-level06.txt") + "'", "REDNING_SNAK=1");
    EXPECT_EQ(b.err,
              "styrt bane 6 t=1385 x=702 y=413 vx=0.1 vy=0.0 varme=100 brænd=96\n"
              "bane 6 klaret: 3 af 4 reddet (skulle 2), 0 slukket\n");
    GameRun quiet = run_game("--bane 6 --test 2402 --script '" + data("b01-level06.txt") + "'");
    EXPECT_EQ(quiet.err, "");
}

// A --bane value counts only if it is wholly a number from 1 to 50; anything else gives level 1.
// Leading space is accepted (' 10' is 10) but trailing text rejects the whole value (' 10abc' is
// 1, not 10). When the option is repeated the last one wins.
TEST(Headless, ResultLines) {
    struct {
        const char *args;
        const char *line;
    } cases[] = {
        {"--test 1", "tilstand 0, bane 1, point 0, liv 3, ombord 0, reddet 0/2\n"},
        {"--bane 50 --test 1", "tilstand 0, bane 50, point 0, liv 3, ombord 0, reddet 0/6\n"},
        {"--bane 0 --test 1", "tilstand 0, bane 1, point 0, liv 3, ombord 0, reddet 0/2\n"},
        {"--bane 51 --test 1", "tilstand 0, bane 1, point 0, liv 3, ombord 0, reddet 0/2\n"},
        {"--bane -3 --test 1", "tilstand 0, bane 1, point 0, liv 3, ombord 0, reddet 0/2\n"},
        {"--bane x --test 1", "tilstand 0, bane 1, point 0, liv 3, ombord 0, reddet 0/2\n"},
        {"--bane ' 10' --test 1", "tilstand 0, bane 10, point 0, liv 3, ombord 0, reddet 0/3\n"},
        {"--bane ' 10abc' --test 1", "tilstand 0, bane 1, point 0, liv 3, ombord 0, reddet 0/2\n"},
        {"--bane 9 --bane 2 --test 1", "tilstand 0, bane 2, point 0, liv 3, ombord 0, reddet 0/2\n"},
        {"--by 7 --test 121", "tilstand 1, bane 1, point 0, liv 3, ombord 0, reddet 0/2\n"},
        // a test run wins over the other modes
        {"--test 5 --titelbillede x.bmp", "tilstand 0, bane 1, point 0, liv 3, ombord 0, reddet 0/2\n"},
    };
    for (auto &c : cases) {
        GameRun r = run_game(c.args);
        EXPECT_EQ(r.out, c.line) << c.args;
        EXPECT_EQ(r.status, 0) << c.args;
    }
}

// Errors and help both print the usage on stdout, and only the status and stderr tell them apart.
// Arguments are taken left to right: --help ends the parsing, so the unknown option after it goes
// unreported. A bad option after --test 5 stops the run, since no result line appears.
TEST(Headless, UsageForUnknownOptionsAndMissingValues) {
    struct {
        const char *args;
        int status;
        const char *message;  // on stderr; empty for none
    } cases[] = {
        {"--bane", 2, "Pjokflyv: --bane needs a value\n"},
        {"--test 5 --frobnicate", 2, "Pjokflyv: unknown option: --frobnicate\n"},
        {"--sprog", 2, "Pjokflyv: --sprog needs a value\n"},
        {"--skala 2 --ud", 2, "Pjokflyv: --ud needs a value\n"},
        {"--test", 2, "Pjokflyv: --test needs a value\n"},
        {"-h", 0, ""},
        {"--bane 3 --help --frobnicate", 0, ""},
    };
    for (auto &c : cases) {
        const char *args = c.args;
        GameRun r = run_game(args);
        EXPECT_EQ(r.status, c.status) << args;
        EXPECT_EQ(r.err, c.message) << args;
        // The whole of stdout is compared, so a new option or language, or a change in their
        // order, must be made here too. PJOK_BINARY has to be a string literal, as it is joined to
        // its neighbours at compile time.
        EXPECT_EQ(r.out,
                  "Pjokflyv\n\nBrug: " PJOK_BINARY
                  " [--bane N] [--fuldskaerm] [--skala N] "
                  "[--sprog da|sv|nb|fi|is|en|de|nl|fr|it|es|pt|pt_BR|pl|cs|hu|ro|el|tr|uk|he|ar|fa|ur|hi|bn|th|vi|id|ko|"
                  "ja|zh]\n")
            << args;
    }
}

TEST(Headless, SoundDumpCountsEightHundredSamplesPerStepUpToTwoMinutes) {
    struct {
        int steps;
        long bytes;
    } cases[] = {{1, 1600}, {7200, 11520000}, {7300, 11520000}};
    // A sample is two bytes, so a step adds 800 * 2 = 1600 bytes. 7200 steps give 11520000; 7300
    // would give 11680000 but stay at the cap.
    for (auto &c : cases) {
        std::string dir = temp_dir();
        run_game("--test " + std::to_string(c.steps), "", dir);
        EXPECT_EQ(file_size(dir + "/lyd.raw"), c.bytes) << c.steps;
    }
}

TEST(Headless, PicturesOfMarkedStepsAndTheLastStep) {
    std::string dir = temp_dir();
    // Each line is a step, the bits held from that step and an optional s that marks the step for
    // a picture. Steps count from 0, so the last of 10 is step 9 and is pictured without a mark.
    write_file(dir + "/s.txt", "3 0 s\n5 0 s\n5 0\n7 1 s\n");
    run_game("--test 10 --script s.txt", "", dir);
    EXPECT_GT(file_size(dir + "/f00003.bmp"), 0);
    // `file_size` gives -1 for a file that does not exist, which is how these tests assert that
    // nothing was written.
    EXPECT_EQ(file_size(dir + "/f00005.bmp"), -1) << "a later line for the step clears the mark";
    EXPECT_GT(file_size(dir + "/f00007.bmp"), 0);
    EXPECT_GT(file_size(dir + "/f00009.bmp"), 0);
    EXPECT_EQ(file_size(dir + "/f00008.bmp"), -1);
    // 1000 x 736 at 32 bits plus the headers
    std::string bmp = read_file(dir + "/f00009.bmp");
    // 54 bytes are the 14-byte file header and the 40 bytes of a basic info header; the check
    // keeps the fixed offsets below inside the string.
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    int32_t w, h;
    memcpy(&w, &bmp[18], 4);
    memcpy(&h, &bmp[22], 4);
    EXPECT_EQ(w, 1000);
    // A BMP height may be negative to mean rows stored from the top down, so only its size is
    // compared.
    EXPECT_EQ(std::abs(h), 736);

    std::string one = temp_dir();
    run_game("--test 1", "", one);
    EXPECT_GT(file_size(one + "/f00000.bmp"), 0);
}

TEST(Headless, FrameEveryOnlyInWonOrFinaleUnlessAllPictures) {
    // REDNING_SLUT wins the first level at once: 211 steps of the won phase
    std::string dir = temp_dir();
    run_game("--test 300", "FESTER_HVER=60 REDNING_SLUT=1", dir);
    // The step number is padded to five digits: 60 gets three zeros and becomes f00060.bmp. Step
    // 240 is also a multiple of 60 but comes after the 211 won steps, while 299 is pictured as the
    // last step.
    for (int s : {0, 60, 120, 180}) EXPECT_GT(file_size(dir + "/f" + std::string(5 - std::to_string(s).size(), '0') + std::to_string(s) + ".bmp"), 0) << s;
    EXPECT_EQ(file_size(dir + "/f00240.bmp"), -1) << "the next level's card is not pictured";
    EXPECT_GT(file_size(dir + "/f00299.bmp"), 0);

    // This run wins nothing, so steps 60 and 120 are pictured only because of ALLE_BILLEDER. The
    // interval still applies, hence no picture of step 61.
    std::string all = temp_dir();
    run_game("--test 130", "FESTER_HVER=60 ALLE_BILLEDER=1", all);
    EXPECT_GT(file_size(all + "/f00060.bmp"), 0);
    EXPECT_GT(file_size(all + "/f00120.bmp"), 0);
    EXPECT_EQ(file_size(all + "/f00061.bmp"), -1);
}

TEST(Headless, ScriptHoldsBitsAndCountsEveryNewBitAsAction) {
    // holding right from step 0 through the card: action at step 0 only, too early to start
    GameRun held = run_game("--test 120 --script '" + data("right_only.txt") + "'");
    EXPECT_EQ(held.out, "tilstand 0, bane 1, point 0, liv 3, ombord 0, reddet 0/2\n");
    // any newly set bit is an action: right pressed at step 20 starts the flight early
    std::string dir = temp_dir();
    write_file(dir + "/s.txt", "20 1\n");
    GameRun early = run_game("--test 100 --script s.txt", "", dir);
    // Left alone, the card is still up after 100 steps, so tilstand 1 can only come from the press
    // at step 20.
    EXPECT_EQ(early.out, "tilstand 1, bane 1, point 0, liv 3, ombord 0, reddet 0/2\n");
}

TEST(Headless, AwkwardScriptLinesAreIgnored) {
    std::string dir = temp_dir();
    std::string long_line(300, '9');
    write_file(dir + "/s.txt", "# comment\n-1 4\n200000 4\n99999999999 4\nx 4\n\n" + long_line + "\n20 \n20 1 s junk\n");
    GameRun r = run_game("--test 100 --script s.txt", "", dir);
    // Only the script's last line is usable, and the junk after its s does not spoil it. Reaching
    // tilstand 1 within 100 steps shows that it was still read after all the bad lines before it.
    EXPECT_EQ(r.out, "tilstand 1, bane 1, point 0, liv 3, ombord 0, reddet 0/2\n");
    EXPECT_EQ(r.status, 0);
}

TEST(Headless, UnwritableOutputStillReportsTheResult) {
    GameRun r = run_game("--test 3 --ud /nonexistent/dir");
    EXPECT_EQ(r.out, "tilstand 0, bane 1, point 0, liv 3, ombord 0, reddet 0/2\n");
    // The run is played to its end and reported as usual; only the exit status and stderr show
    // that the output was lost.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Pjokflyv: the output folder /nonexistent/dir: No such file or directory; nothing is written\n");
}

TEST(Headless, OverlongOutputPathIsSkippedNotCut) {
    std::string dir = temp_dir();
    // fits as a directory name, but not with "/f00000.bmp" in the 600-byte buffer
    std::string deep = dir;
    while (deep.size() < 590) deep += "/" + std::string(std::min<size_t>(60, 590 - deep.size() - 1), 'd');
    // `deep` is 590 characters, built from short components so that no single name is too long for
    // the file system. With "/f00000.bmp" it is 601 and overflows the buffer; with "/lyd.raw" it
    // is 598, which fits along with the terminating zero.
    ASSERT_EQ(system(("mkdir -p '" + deep + "'").c_str()), 0);
    GameRun r = run_game("--test 1 --ud '" + deep + "'", "", dir);
    EXPECT_EQ(r.out, "tilstand 0, bane 1, point 0, liv 3, ombord 0, reddet 0/2\n");
    EXPECT_NE(r.err.find("too long"), std::string::npos) << r.err;
    EXPECT_GT(file_size(deep + "/lyd.raw"), 0) << "the short name still fits";
    // nothing was written under a cut-down name
    std::string cut = deep + "/f0000";
    EXPECT_EQ(file_size(cut.substr(0, 599)), -1);
}

TEST(Headless, SameRunTwiceGivesTheSameBytes) {
    std::string a = temp_dir(), b = temp_dir();
    std::string script = "--bane 6 --test 1500 --script '" + data("b01-level06.txt") + "'";
    GameRun ra = run_game(script, "FESTER_HVER=300 ALLE_BILLEDER=1", a);
    GameRun rb = run_game(script, "FESTER_HVER=300 ALLE_BILLEDER=1", b);
    EXPECT_EQ(ra.out, rb.out);
    for (const char *f : {"lyd.raw", "f00000.bmp", "f00300.bmp", "f00600.bmp", "f00900.bmp", "f01200.bmp", "f01499.bmp"}) {
        std::string fa = read_file(a + "/" + f), fb = read_file(b + "/" + f);
        // Two missing files would compare equal as empty strings, so the content is checked first.
        // The comparison below uses EXPECT_TRUE so that a mismatch does not print whole pictures.
        EXPECT_FALSE(fa.empty()) << f;
        EXPECT_TRUE(fa == fb) << f;
    }
}

// the picture file is written from the surface's rows as SDL_SaveBMP writes it
TEST(Headless, PictureFileIsWhatSdlSaveBmpWrites) {
    const int sizes[][2] = {{1000, 736}, {3, 2}, {1, 1}, {7, 1024}};
    std::string dir = temp_dir();
    uint32_t seed = 12345;
    for (const auto &size : sizes) {
        SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat(0, size[0], size[1], 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++) {
                // The fixed seed and unsigned wrap-around give the same pixels on every run, with
                // varied values in all four channels, alpha included.
                seed = seed * 1103515245u + 12345u;
                ((uint32_t *)((uint8_t *)s->pixels + y * s->pitch))[x] = seed ^ (seed >> 13);
            }
        std::string ours = dir + "/ours.bmp", sdls = dir + "/sdl.bmp";
        EXPECT_TRUE(save_surface_bmp(s, ours.c_str()));
        ASSERT_EQ(SDL_SaveBMP(s, sdls.c_str()), 0);
        std::string a = read_file(ours), b = read_file(sdls);
        // 122 is the 14-byte file header plus a 108-byte info header with colour masks. Rows of
        // 4-byte pixels need no padding, so 3 x 2 gives 122 + 24 = 146 bytes.
        EXPECT_EQ(a.size(), (size_t)(122 + 4 * size[0] * size[1])) << size[0] << " x " << size[1];
        EXPECT_TRUE(a == b) << size[0] << " x " << size[1];
        SDL_FreeSurface(s);
    }
    SDL_Surface *other = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ABGR8888);
    std::string refused = dir + "/abgr.bmp";
    // A surface with another channel order is refused before the file is created, so no empty or
    // partial picture stays behind.
    EXPECT_FALSE(save_surface_bmp(other, refused.c_str()));
    EXPECT_EQ(file_size(refused), -1);
    SDL_FreeSurface(other);
}
