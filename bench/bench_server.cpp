// The score server's cost: replaying one recording with the autopilot
// beside it, as checks per second on one core. The recordings are made by
// the game's headless runs first (--optag): two minutes of the autopilot, and
// the longest game the server replays (an hour).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "server/verify.h"

// a headless autopilot run of the game, recorded (--optag)
static std::string recorded(int level, int steps) {
    std::string path = "/tmp/pjok-bench-" + std::to_string(level) + "-" + std::to_string(steps) + ".txt";
    std::string cmd = std::string("'") + PJOK_BINARY + "' --bane " + std::to_string(level) + " --test " +
                      std::to_string(steps) + " --bot --optag " + path + " --ud /tmp >/dev/null 2>&1";
    if (system(cmd.c_str()) != 0) return "";
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    remove(path.c_str());
    return s.str();
}

static void check(benchmark::State &state, const std::string &text) {
    if (text.empty()) {
        state.SkipWithError("no recording");
        return;
    }
    Verdict v;
    for (auto _ : state) {
        if (!verify_recording(text.data(), text.size(), VERIFY_DEFAULT_MAX_STEPS, &v)) {
            state.SkipWithError(v.reason);
            break;
        }
        benchmark::DoNotOptimize(v.score);
    }
    state.counters["checks_per_s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["steps_per_s"] =
        benchmark::Counter((double)state.iterations() * v.steps, benchmark::Counter::kIsRate);
}

static void BM_CheckAutopilot7200(benchmark::State &state) {
    static const std::string text = recorded((int)state.range(0), 7200);
    check(state, text);
}
BENCHMARK(BM_CheckAutopilot7200)->Arg(1)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond);

static void BM_CheckLongestGame(benchmark::State &state) {
    static const std::string text = recorded(1, VERIFY_DEFAULT_MAX_STEPS);
    check(state, text);
}
BENCHMARK(BM_CheckLongestGame)->Unit(benchmark::kMillisecond);
