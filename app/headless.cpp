// The headless test run: scripted or autopiloted steps, BMP frames, the raw
// sound of the run and one result line.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL2/SDL_endian.h>

#include "app/app.h"
#include "app/replay.h"
#include "audio/audio.h"
#include "bot/bot.h"
#include "game/game.h"
#include "render/render.h"

enum {
    SCRIPT_MAX_STEPS = 200000,
    SAMPLES_PER_STEP = 800,
    AUDIO_DUMP_SAMPLES = 5760000,
};

static int32_t script_bits[SCRIPT_MAX_STEPS];
static uint8_t script_has_entry[SCRIPT_MAX_STEPS];
static uint8_t script_snapshot[SCRIPT_MAX_STEPS];
static int16_t audio_dump[AUDIO_DUMP_SAMPLES];

void read_test_script(const char *path) {
    memset(script_bits, 0, sizeof script_bits);
    memset(script_has_entry, 0, sizeof script_has_entry);
    memset(script_snapshot, 0, sizeof script_snapshot);
    FILE *f = fopen(path, "r");
    if (!f) return;
    char line[128];
    while (fgets(line, sizeof line, f)) {
        int step, bits;
        char mark = 0;
        int n = sscanf(line, "%d %d %c", &step, &bits, &mark);
        if (n < 2 || step < 0 || step >= SCRIPT_MAX_STEPS) continue;
        script_bits[step] = bits;
        script_has_entry[step] = 1;
        script_snapshot[step] = n == 3 && mark == 's';
    }
    fclose(f);
}

// an output path cut short by its buffer would name some other file
static bool output_path(char *out, size_t size, const char *dir, const char *fmt_tail, int number) {
    char fmt[32];
    snprintf(fmt, sizeof fmt, "%%s/%s", fmt_tail);
    int n = snprintf(out, size, fmt, dir, number);
    if (n < 0 || (size_t)n >= size) {
        fprintf(stderr, "Pjokflyv: output path too long, not written: %s/", dir);
        fprintf(stderr, fmt_tail, number);
        fputc('\n', stderr);
        return false;
    }
    return true;
}

static void write_picture(SDL_Surface *surface, int step) {
    char path[600];
    if (!output_path(path, sizeof path, launch_options.output_dir, "f%05d.bmp", step)) return;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    draw_playing_frame();
    SDL_RenderPresent(renderer);
    SDL_SaveBMP_RW(surface, SDL_RWFromFile(path, "wb"), 1);
}

int run_test_mode(void) {
    SDL_Init(0);
    // a replay takes its inputs from the recording alone
    const bool replaying = replay.loaded;
    if (launch_options.script_path && !replaying) read_test_script(launch_options.script_path);

    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, LOGICAL_WIDTH, LOGICAL_HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer *soft = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    create_textures(soft);

    start_game((int32_t)launch_options.start_level_index);

    int steps = launch_options.test_steps;
    // the recorded game ended there: there is no input beyond it
    if (replaying && steps > replay.step_count) steps = replay.step_count;
    if (replaying) rewind_replay();
    int32_t bits = 0;
    int32_t previous_bits = 0;
    int samples = 0;
    int frame_every = -1;
    const bool all_frames = getenv("ALLE_BILLEDER") != nullptr;
    for (int i = 0; i < steps; i++) {
        StepInput input;
        if (replaying) {
            input = replay_next_input();
        } else {
            if (i < SCRIPT_MAX_STEPS && script_has_entry[i]) bits = script_bits[i];
            input.left = bits & 2;
            input.right = bits & 1;
            input.up = bits & 4;
            input.down = bits & 8;
            // every newly set bit counts here, not only the bomb keys
            input.action = (bits & ~previous_bits) != 0;
            if (bot_enabled) autopilot_step(&input);
        }
        step_game(&input);

        if (samples + SAMPLES_PER_STEP <= AUDIO_DUMP_SAMPLES) {
            mix_audio(audio_dump + samples, SAMPLES_PER_STEP);
            samples += SAMPLES_PER_STEP;
        }

        if (frame_every < 0) {
            const char *v = getenv("FESTER_HVER");
            frame_every = v ? (int)strtol(v, nullptr, 10) : 0;
        }
        bool picture = (i < SCRIPT_MAX_STEPS && script_snapshot[i]) || i == steps - 1;
        if (frame_every != 0 && i % frame_every == 0 &&
            (all_frames || game.phase == PHASE_FINALE || game.phase == PHASE_LEVEL_WON))
            picture = true;
        if (picture && soft) write_picture(surface, i);

        previous_bits = bits;
    }

    char path[600];
    if (output_path(path, sizeof path, launch_options.output_dir, "lyd.raw", 0)) {
        FILE *f = fopen(path, "wb");
        if (f) {
            // the file is little-endian whatever the host; the mixer writes native samples
            if (SDL_BYTEORDER == SDL_BIG_ENDIAN)
                for (int k = 0; k < samples; k++) audio_dump[k] = (int16_t)SDL_Swap16((uint16_t)audio_dump[k]);
            fwrite(audio_dump, sizeof(int16_t), (size_t)samples, f);
            fclose(f);
        }
    }

    char result[RESULT_LINE_BYTES];
    format_result_line(result, sizeof result);
    printf("%s\n", result);
    fflush(stdout);

    int status = 0;
    if (replaying) {
        if (!replay_done())
            fprintf(stderr, "Pjokflyv: the replay of %s stopped at step %d of %d; its result was not compared\n",
                    replay.path, replay.step, replay.step_count);
        else if (!replay_check())
            status = 3;
    }

    if (soft) SDL_DestroyRenderer(soft);
    if (surface) SDL_FreeSurface(surface);
    SDL_Quit();
    return status;
}
