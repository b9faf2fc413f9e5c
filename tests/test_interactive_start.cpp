// Interactive start-up failures: no video, no window. Both report SDL's
// error as "SDL: ..." and end with status 1 instead of running on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Outcome {
    int status;
    std::string error;
};

Outcome run_game(const std::string &environment, const std::string &options) {
    char tmpl[] = "/tmp/pjok-start-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string command = "cd '" + dir + "' && timeout 30 env HOME='" + dir + "' SDL_AUDIODRIVER=dummy " + environment + " '" +
                          PJOK_BINARY "' --sprog en " + options + " 2>err.txt >/dev/null";
    int status = system(command.c_str());
    Outcome out{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ""};
    if (FILE *f = fopen((dir + "/err.txt").c_str(), "r")) {
        char line[512];
        while (fgets(line, sizeof line, f)) out.error += line;
        fclose(f);
    }
    std::string clean = "rm -rf '" + dir + "'";
    if (system(clean.c_str()) != 0) ADD_FAILURE() << clean;
    return out;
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
        Outcome out = run_game(c.environment, c.options);
        EXPECT_EQ(out.status, 1) << c.environment;
        EXPECT_EQ(out.error.rfind("SDL: ", 0), 0u) << c.environment << ": " << out.error;
        EXPECT_GT(out.error.size(), 6u) << c.environment;
    }
}
