// --titelbillede: two 1000 x 736 pictures, the help page and the high-score page.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/test_support.h"

namespace {

int run(const std::string &command) {
    int status = system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// mean absolute difference of two same-sized pictures, per channel
double difference(SDL_Surface *a, SDL_Surface *b) {
    SDL_Surface *ca = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface *cb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_RGBA32, 0);
    double sum = 0;
    for (int y = 0; y < ca->h; y++) {
        const uint8_t *ra = (const uint8_t *)ca->pixels + y * ca->pitch;
        const uint8_t *rb = (const uint8_t *)cb->pixels + y * cb->pitch;
        for (int x = 0; x < ca->w * 4; x++) sum += abs(ra[x] - rb[x]);
    }
    double mean = sum / ((double)ca->w * ca->h * 4);
    SDL_FreeSurface(ca);
    SDL_FreeSurface(cb);
    return mean;
}

}  // namespace

TEST(TitleExport, WritesTheHelpAndHighScorePages) {
    char tmpl[] = "/tmp/pjok-title-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string picture = dir + "/x.bmp";
    ASSERT_EQ(run_game_in(dir, "--sprog en --titelbillede x.bmp").status, 0);

    SDL_Surface *help = SDL_LoadBMP(picture.c_str());
    SDL_Surface *scores = SDL_LoadBMP((picture + ".2.bmp").c_str());
    ASSERT_NE(help, nullptr) << SDL_GetError();
    ASSERT_NE(scores, nullptr) << SDL_GetError();
    EXPECT_EQ(help->w, 1000);
    EXPECT_EQ(help->h, 736);
    EXPECT_EQ(scores->w, 1000);
    EXPECT_EQ(scores->h, 736);
    // the second city fades in and the page changes: clearly different pictures
    EXPECT_GT(difference(help, scores), 2.0);
    SDL_FreeSurface(help);
    SDL_FreeSurface(scores);
    // nothing else is written (beside the save directory and the test's stderr.txt), and no window was needed
    EXPECT_EQ(run("test $(ls -A '" + dir + "' | wc -l) -le 4"), 0);
    EXPECT_EQ(run("rm -rf '" + dir + "'"), 0);
}

TEST(TitleExport, OverlongSecondPathIsSkippedWithAMessage) {
    char tmpl[] = "/tmp/pjok-title-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    // 596 bytes fit as a file name under a deep directory, the ".2.bmp" after them does not fit 600
    std::string deep = dir;
    while (deep.size() < 580) {
        deep.push_back('/');
        deep.append(std::min<size_t>(60, 580 - deep.size()), 'd');
    }
    ASSERT_EQ(run("mkdir -p '" + deep + "'"), 0);
    std::string picture = deep;
    picture.push_back('/');
    picture.append(591 - deep.size(), 'p');
    picture.append(".bmp");
    ASSERT_EQ(picture.size(), 596u);
    GameRun r = run_game_in(dir, "--sprog en --titelbillede '" + picture + "'");
    ASSERT_EQ(r.status, 1);
    const std::string &message = r.err;
    EXPECT_NE(message.find("too long"), std::string::npos) << message;
    SDL_Surface *help = SDL_LoadBMP(picture.c_str());
    EXPECT_NE(help, nullptr) << "the first picture has no buffer to outgrow";
    if (help) SDL_FreeSurface(help);
    // nothing under a cut-down name either
    EXPECT_EQ(run("test $(ls -A '" + deep + "' | wc -l) -eq 1"), 0);
    EXPECT_EQ(run("rm -rf '" + dir + "'"), 0);
}
