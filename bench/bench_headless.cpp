// Headless runs of the binary, each beside its yardstick in the same run:
// "--test 1" (one picture) against decoding the images that picture shows,
// and the two-minute autopilot run as a multiple of real time, with its
// parts (simulation, mixing, the picture) timed in this process and the
// peak memory of both runs; and the peak memory of the window replaying a
// recording, on SDL's software renderer and on OpenGL.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/screens.h"
#include "app/step_output.h"
#include "assets/assets.h"
#include "audio/audio.h"
#include "audio/synth.h"
#include "bot/bot.h"
#include "game/game.h"
#include "render/render.h"
#include "text/language.h"

#include <stb/stb_image.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct RunResult {
    double seconds;
    double peak_mib;
    bool ok;
};

// the binary with its output in a fresh folder; the peak resident size of
// that process alone (wait4)
RunResult run_binary(const char *const *args) {
    char dir[] = "/tmp/pjok_bench_XXXXXX";
    RunResult r = {0.0, 0.0, false};
    if (!mkdtemp(dir)) return r;
    const char *argv[16];
    int n = 0;
    argv[n++] = PJOK_BINARY;
    for (const char *const *a = args; *a && n < 12; a++) argv[n++] = *a;
    argv[n++] = "--ud";
    argv[n++] = dir;
    argv[n] = nullptr;
    Clock::time_point t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
        execv(PJOK_BINARY, (char *const *)argv);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        r.seconds = seconds_since(t0);
        r.peak_mib = (double)usage.ru_maxrss / 1024.0;
        r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::string clean = std::string("rm -rf '") + dir + "'";
    if (system(clean.c_str()) != 0) r.ok = false;
    return r;
}

double decode_seconds(const unsigned char *bytes, int32_t length) {
    Clock::time_point t0 = Clock::now();
    int w, h, c;
    unsigned char *px = stbi_load_from_memory(bytes, length, &w, &h, &c, 4);
    double s = seconds_since(t0);
    stbi_image_free(px);
    return s;
}

// the best of a few decodes of what "--test 1 --sprog en" shows: the sprite
// atlas, the small glyphs, the English text atlas, the first city
double first_picture_decodes(void) {
    const LanguageRecord &en = language_table[LANGUAGE_EN];
    double best = 1e9;
    for (int k = 0; k < 5; k++) {
        double s = decode_seconds(SPRITE_ATLAS_PNG, SPRITE_ATLAS_PNG_LENGTH) +
                   decode_seconds(SMALL_GLYPHS_PNG, SMALL_GLYPHS_PNG_LENGTH) +
                   decode_seconds(en.piece_atlas, en.piece_atlas_size) +
                   decode_seconds(CITY_IMAGE_BYTES[0], *CITY_IMAGE_LENGTHS[0]);
        if (s < best) best = s;
    }
    return best;
}

void BM_headless_first_picture(benchmark::State &state) {
    static const char *const ARGS[] = {"--test", "1", "--sprog", "en", nullptr};
    double decodes = 1e9, best = 1e9, peak = 0.0;
    for (auto _ : state) {
        // the yardstick beside each run, so that both see the same machine
        double d = first_picture_decodes();
        if (d < decodes) decodes = d;
        RunResult r = run_binary(ARGS);
        if (!r.ok) state.SkipWithError("run failed");
        if (r.seconds < best) best = r.seconds;
        if (r.peak_mib > peak) peak = r.peak_mib;
    }
    state.counters["decodes_ms"] = decodes * 1000.0;
    state.counters["best_ms"] = best * 1000.0;
    state.counters["x_decodes"] = best / decodes;  // goal: at most 1.3
    state.counters["peak_MiB"] = peak;             // goal: at most 60
}
BENCHMARK(BM_headless_first_picture)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

void BM_headless_run_7200(benchmark::State &state) {
    static const char *const ARGS[] = {"--bane", "1", "--test", "7200", "--bot", "--sprog", "en", nullptr};
    double best = 1e9, peak = 0.0;
    for (auto _ : state) {
        RunResult r = run_binary(ARGS);
        if (!r.ok) state.SkipWithError("run failed");
        if (r.seconds < best) best = r.seconds;
        if (r.peak_mib > peak) peak = r.peak_mib;
    }
    state.counters["best_ms"] = best * 1000.0;
    state.counters["x_real_time"] = 120.0 / best;  // goal: at least 1000
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_headless_run_7200)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The same two minutes in this process, part by part: the steps with the
// autopilot, the mixing of their sound, and the one picture at the end.
void BM_headless_run_7200_parts(benchmark::State &state) {
    static int16_t sound[800];
    SDL_Init(0);
    SDL_Surface *surface =
        SDL_CreateRGBSurfaceWithFormat(0, LOGICAL_WIDTH, LOGICAL_HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer *soft = SDL_CreateSoftwareRenderer(surface);
    unsetenv("REDNING_SLUT");
    set_language(LANGUAGE_EN);
    double sim = 0.0, mix = 0.0, picture = 0.0;
    for (auto _ : state) {
        create_textures_when_needed(soft, surface);
        reset_mixer();
        start_game(0);
        play_step_events();
        StepInput input{};
        for (int i = 0; i < 7200; i++) {
            Clock::time_point t0 = Clock::now();
            autopilot_step(&input);
            step_game(&input);
            play_step_events();
            Clock::time_point t1 = Clock::now();
            mix_audio(sound, 800);
            sim += std::chrono::duration<double>(t1 - t0).count();
            mix += seconds_since(t1);
        }
        Clock::time_point t0 = Clock::now();
        SDL_SetRenderDrawColor(soft, 0, 0, 0, 255);
        SDL_RenderClear(soft);
        draw_playing_frame();
        SDL_RenderPresent(soft);
        picture += seconds_since(t0);
        destroy_textures();
        benchmark::DoNotOptimize(sound);
    }
    double runs = (double)state.iterations();
    state.counters["sim_ms"] = sim * 1000.0 / runs;
    state.counters["mix_ms"] = mix * 1000.0 / runs;
    state.counters["picture_ms"] = picture * 1000.0 / runs;  // with its decodes
    state.counters["sim_x_real_time"] = 120.0 * runs / sim;
    SDL_DestroyRenderer(soft);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_headless_run_7200_parts)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window replaying a recording of level 1 (538 steps, nine seconds),
// then a second of the title screen it ends on, with the render driver
// forced: the peak resident size of that process (wait4). The replay's
// agreement line on stderr says when it ended; a run that never says so in
// 30 s is a failure. HOME is a fresh folder, so nothing of the user's is read
// or written.
RunResult run_window(const char *render_driver) {
    RunResult r = {0.0, 0.0, false};
    char home[] = "/tmp/pjok_bench_XXXXXX";
    if (!mkdtemp(home)) return r;
    int err[2];
    if (pipe(err) != 0) return r;
    Clock::time_point t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        close(err[0]);
        if (!freopen("/dev/null", "w", stdout) || dup2(err[1], 2) < 0) _exit(127);
        setenv("HOME", home, 1);
        setenv("SDL_RENDER_DRIVER", render_driver, 1);
        execl(PJOK_BINARY, PJOK_BINARY, "--afspil", PJOK_WINDOW_REPLAY, (char *)nullptr);
        _exit(127);
    }
    close(err[1]);
    std::string said;
    bool agreed = false;
    Clock::time_point ended = t0;
    while (pid > 0) {
        double now = seconds_since(t0);
        if (now > 30.0 || (agreed && seconds_since(ended) > 1.0)) break;
        struct pollfd p = {err[0], POLLIN, 0};
        if (poll(&p, 1, 50) > 0) {
            char buffer[512];
            ssize_t n = read(err[0], buffer, sizeof buffer);
            if (n <= 0) break;  // the window is gone
            said.append(buffer, (size_t)n);
            if (!agreed && said.find("agrees with the recording") != std::string::npos) {
                agreed = true;
                ended = Clock::now();
            }
        }
    }
    close(err[0]);
    int status = 0;
    struct rusage usage;
    if (pid > 0) kill(pid, SIGTERM);  // SDL makes it a quit
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        r.seconds = seconds_since(t0);
        r.peak_mib = (double)usage.ru_maxrss / 1024.0;
        r.ok = agreed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::string clean = std::string("rm -rf '") + home + "'";
    if (system(clean.c_str()) != 0) r.ok = false;
    return r;
}

// arg 0: SDL's software renderer, 1: OpenGL. Skipped without a display.
void BM_window_replay_peak(benchmark::State &state) {
    const char *driver = state.range(0) ? "opengl" : "software";
    state.SetLabel(driver);
    if (!getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    double peak = 0.0;
    for (auto _ : state) {
        RunResult r = run_window(driver);
        if (!r.ok) {
            state.SkipWithError("the window's replay failed");
            break;
        }
        if (r.peak_mib > peak) peak = r.peak_mib;
    }
    state.counters["peak_MiB"] = peak;  // goal: at most 150 with the software renderer
}
BENCHMARK(BM_window_replay_peak)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
