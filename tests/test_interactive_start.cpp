// Interactive start-up failures: no video, no window. Both report SDL's
// error as "SDL: ..." and end with status 1 instead of running on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/test_support.h"

namespace {

GameRun run_game(const std::string &environment, const std::string &options) {
    return run_game_in(temp_dir("pjok-start"), "--sprog en " + options, "SDL_AUDIODRIVER=dummy " + environment);
}

}  // namespace

TEST(InteractiveStart, FailuresReportSdlAndExitWithOne) {
    struct {
        const char *environment, *options;
    } cases[] = {
        {"SDL_VIDEODRIVER=no_such_driver", ""},  // SDL_Init
        {"SDL_VIDEODRIVER=dummy", "--skala 17"},   // a window of 17000 x 12512 is refused
    };
    for (auto &c : cases) {
        GameRun out = run_game(c.environment, c.options);
        EXPECT_EQ(out.status, 1) << c.environment;
        EXPECT_EQ(out.err.rfind("SDL: ", 0), 0u) << c.environment << ": " << out.err;
        EXPECT_GT(out.err.size(), 6u) << c.environment;
    }
}
