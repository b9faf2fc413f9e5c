// The headless test run: scripted or autopiloted steps, BMP frames, the raw
// sound of the run and one result line.
#include <sys/stat.h>
#include <sys/uio.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL2/SDL_endian.h>

#include "app/app.h"
#include "app/file_write.h"
#include "app/replay.h"
#include "app/screens.h"
#include "app/step_output.h"
#include "audio/audio.h"
#include "bot/bot.h"
#include "game/game.h"
#include "render/big_blocks.h"
#include "render/render.h"

enum {
    SAMPLES_PER_STEP = 800,
    AUDIO_DUMP_SAMPLES = 5760000,
    // the sound goes to its file 40 steps at a time, so a long run holds 64 KB of it
    AUDIO_CHUNK_SAMPLES = SAMPLES_PER_STEP * 40,
    BMP_HEADER_BYTES = 14 + 108,
    BMP_MAX_ROWS = 1024,
};

static int32_t script_bits[SCRIPT_MAX_STEPS];
static uint8_t script_has_entry[SCRIPT_MAX_STEPS];
static uint8_t script_snapshot[SCRIPT_MAX_STEPS];
static int16_t audio_chunk[AUDIO_CHUNK_SAMPLES];

// A line such as "12 2 s" sets bits 2 for step 12 and asks for a picture there. Lines without two
// numbers or with a step out of range are skipped. When a step appears twice the later line
// replaces both its bits and its picture mark.
bool read_test_script_from(FILE *f) {
    memset(script_bits, 0, sizeof script_bits);
    memset(script_has_entry, 0, sizeof script_has_entry);
    memset(script_snapshot, 0, sizeof script_snapshot);
    char line[128];
    // each line fills at most one step, so more lines than steps can only
    // repeat them; an endless file (/dev/zero) ends here
    for (int lines = 0; lines < SCRIPT_MAX_STEPS; lines++) {
        if (!fgets(line, sizeof line, f)) return true;
        int step, bits;
        char mark = 0;
        int n = sscanf(line, "%d %d %c", &step, &bits, &mark);
        if (n < 2 || step < 0 || step >= SCRIPT_MAX_STEPS) continue;
        script_bits[step] = bits;
        script_has_entry[step] = 1;
        script_snapshot[step] = n == 3 && mark == 's';
    }
    // Reached only after the full count of lines; one more read tells a file of exactly that
    // length from a longer one.
    char probe[2];
    return !fgets(probe, sizeof probe, f);
}

int open_test_script(const char *path, FILE **out) {
    *out = nullptr;
    FILE *f = fopen(path, "r");
    if (!f) return errno;
    struct stat st;
    // Opening a folder for reading can succeed, with the error showing only at the first read, so
    // it is caught here.
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        fclose(f);
        return EISDIR;
    }
    *out = f;
    return 0;
}

// The caller keeps both bit sets between calls. With entries "0 1" and "5 3", steps 0 to 4 hold
// right and step 5 adds left; action is set at steps 0 and 5 only, since 3 & ~1 leaves 2. Steps
// past the table keep the last bits.
StepInput script_step_input(int step, int32_t *bits, int32_t *previous_bits) {
    if (step < SCRIPT_MAX_STEPS && script_has_entry[step]) *bits = script_bits[step];
    StepInput input;
    input.left = *bits & 2;
    input.right = *bits & 1;
    input.up = *bits & 4;
    input.down = *bits & 8;
    // every newly set bit counts here, not only the bomb keys
    input.action = (*bits & ~*previous_bits) != 0;
    *previous_bits = *bits;
    return input;
}

bool script_snapshot_at(int step) { return step < SCRIPT_MAX_STEPS && script_snapshot[step]; }
bool script_entry_at(int step) { return step < SCRIPT_MAX_STEPS && script_has_entry[step]; }

// an output path cut short by its buffer would name some other file
static bool output_path(char *out, size_t size, const char *dir, const char *fmt_tail, int number) {
    char fmt[32];
    // The doubled percent sign survives as %s, so "f%05d.bmp" becomes "%s/f%05d.bmp". A tail
    // without a conversion, such as "lyd.raw", leaves number unused, which printf permits.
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

static void put_le16(uint8_t *p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
static void put_le32(uint8_t *p, uint32_t v) {
    put_le16(p, v);
    put_le16(p + 2, v >> 16);
}

// The bytes SDL_SaveBMP writes for an ARGB8888 surface (a version 4 header
// with the four masks, rows bottom up), sent to the file straight from the
// surface's rows.
bool save_surface_bmp(SDL_Surface *surface, const char *path) {
    const int w = surface->w, h = surface->h;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_BYTEORDER != SDL_LIL_ENDIAN || w <= 0 ||
        h <= 0 || h > BMP_MAX_ROWS) {
        fprintf(stderr, "Pjokflyv: cannot write %s: not a picture of ARGB pixels\n", path);
        return false;
    }
    uint8_t header[BMP_HEADER_BYTES] = {'B', 'M'};
    const uint32_t row_bytes = (uint32_t)w * 4;
    const uint32_t pixel_bytes = row_bytes * (uint32_t)h;
    put_le32(header + 2, BMP_HEADER_BYTES + pixel_bytes);
    put_le32(header + 10, BMP_HEADER_BYTES);
    put_le32(header + 14, BMP_HEADER_BYTES - 14);
    put_le32(header + 18, (uint32_t)w);
    put_le32(header + 22, (uint32_t)h);
    put_le16(header + 26, 1);
    put_le16(header + 28, 32);
    put_le32(header + 30, 3);  // the colour masks follow
    put_le32(header + 34, pixel_bytes);
    put_le32(header + 54, 0x00FF0000);
    put_le32(header + 58, 0x0000FF00);
    put_le32(header + 62, 0x000000FF);
    put_le32(header + 66, 0xFF000000);
    put_le32(header + 70, 0x57696E20);  // "Win ": the system's colour space
    static struct iovec parts[1 + BMP_MAX_ROWS];
    parts[0] = {header, sizeof header};
    for (int y = 0; y < h; y++)
        parts[1 + y] = {(uint8_t *)surface->pixels + (size_t)(h - 1 - y) * surface->pitch, row_bytes};
    int err = write_new_file_parts(path, parts, 1 + h);
    if (err) fprintf(stderr, "Pjokflyv: cannot write %s: %s\n", path, file_error_text(err));
    return err == 0;
}

static bool write_picture(SDL_Surface *surface, int step) {
    char path[600];
    if (!output_path(path, sizeof path, launch_options.output_dir, "f%05d.bmp", step)) return false;
    // every pixel is drawn: the scene clears what the city does not cover
    draw_playing_frame();
    SDL_RenderPresent(renderer);
    return save_surface_bmp(surface, path);
}

// The sound file of a run, from sound_begin to sound_finish. A failure is
// kept and said once at the end, after the pictures' messages.
struct SoundOut {
    bool open;  // a path was made and the temporary file tried
    FileReplace file;
    int chunk_samples;
    char path[600];
};

static void sound_begin(SoundOut *s) {
    s->chunk_samples = 0;
    s->open = output_path(s->path, sizeof s->path, launch_options.output_dir, "lyd.raw", 0);
    if (!s->open) return;
    file_replace_begin(&s->file, s->path);
    // a lost run leaves only the temporary file; like the pictures it is not synced
    s->file.sync = false;
}

static void sound_flush(SoundOut *s) {
    // the file is little-endian whatever the host; the mixer writes native samples
    if (SDL_BYTEORDER == SDL_BIG_ENDIAN)
        for (int k = 0; k < s->chunk_samples; k++) audio_chunk[k] = (int16_t)SDL_Swap16((uint16_t)audio_chunk[k]);
    if (s->open) file_replace_write(&s->file, audio_chunk, (size_t)s->chunk_samples * sizeof(int16_t));
    s->chunk_samples = 0;
}

static void sound_mix_step(SoundOut *s) {
    mix_audio(audio_chunk + s->chunk_samples, SAMPLES_PER_STEP);
    s->chunk_samples += SAMPLES_PER_STEP;
    if (s->chunk_samples + SAMPLES_PER_STEP > AUDIO_CHUNK_SAMPLES) sound_flush(s);
}

static bool sound_finish(SoundOut *s) {
    sound_flush(s);
    if (!s->open) return false;
    int err = file_replace_finish(&s->file);
    if (err) fprintf(stderr, "Pjokflyv: cannot write %s: %s\n", s->path, file_error_text(err));
    return err == 0;
}

// the output folder is checked once, so a missing one is said once
static bool output_dir_usable(const char *dir) {
    struct stat st;
    if (stat(dir, &st) != 0) {
        fprintf(stderr, "Pjokflyv: the output folder %s: %s; nothing is written\n", dir, strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        fprintf(stderr, "Pjokflyv: the output folder %s is not a folder; nothing is written\n", dir);
        return false;
    }
    return true;
}

int run_test_mode(FILE *script) {
    // the target surface and the textures on huge pages, as the decoded images
    big_blocks_for_sdl();
    if (SDL_Init(0) != 0) {
        fprintf(stderr, "SDL: %s\n", SDL_GetError());
        if (script) fclose(script);
        return 1;
    }
    // a replay takes its inputs from the recording alone
    const bool replaying = replay.loaded;
    if (script) {
        if (!replaying && !read_test_script_from(script))
            fprintf(stderr, "Pjokflyv: %s: only the first %d lines are read\n", launch_options.script_path,
                    SCRIPT_MAX_STEPS);
        fclose(script);
    }
    const bool dir_ok = output_dir_usable(launch_options.output_dir);
    bool write_pictures = dir_ok;
    bool outputs_ok = dir_ok;

    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, LOGICAL_WIDTH, LOGICAL_HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer *soft = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!soft) {
        fprintf(stderr, "Pjokflyv: no pictures can be drawn: %s\n", SDL_GetError());
        write_pictures = false;
        outputs_ok = false;
    }
    create_textures_when_needed(soft, surface);

    const bool autopilot = launch_options.autopilot && !replaying;
    start_game((int32_t)launch_options.start_level_index, settings_from_environment(autopilot));
    play_step_events();
    if (launch_options.record_path && !replaying)
        recorder_begin(launch_options.record_path, (int32_t)launch_options.start_level_index);

    int steps = launch_options.test_steps;
    // the recorded game ended there: there is no input beyond it
    if (replaying && steps > replay.rec.step_count) steps = replay.rec.step_count;
    if (replaying) rewind_replay();
    int32_t bits = 0;
    int32_t previous_bits = 0;
    int samples = 0;
    SoundOut sound;
    sound.open = false;
    sound.chunk_samples = 0;
    if (dir_ok) sound_begin(&sound);
    int frame_every = -1;
    const bool all_frames = getenv("ALLE_BILLEDER") != nullptr;
    for (int i = 0; i < steps; i++) {
        if (replaying) {
            replay_one_step(&replay.rec);
        } else {
            StepInput input = script_step_input(i, &bits, &previous_bits);
            if (autopilot) {
                autopilot_step(&input);
                print_step_lines();
            }
            step_game(&input);
            recorder_step(&input);
        }
        play_step_events();

        if (samples + SAMPLES_PER_STEP <= AUDIO_DUMP_SAMPLES) {
            if (dir_ok) sound_mix_step(&sound);
            samples += SAMPLES_PER_STEP;
        }

        if (frame_every < 0) {
            const char *v = getenv("FESTER_HVER");
            frame_every = v ? (int)strtol(v, nullptr, 10) : 0;
        }
        bool picture = script_snapshot_at(i) || i == steps - 1;
        if (frame_every != 0 && i % frame_every == 0 &&
            (all_frames || game.phase == PHASE_FINALE || game.phase == PHASE_LEVEL_WON))
            picture = true;
        // after one failed picture the rest would fail alike (full disk, no access)
        if (picture && soft && write_pictures && !write_picture(surface, i)) {
            fprintf(stderr, "Pjokflyv: no more pictures are written\n");
            write_pictures = false;
            outputs_ok = false;
        }
    }
    if (dir_ok && !sound_finish(&sound)) outputs_ok = false;

    // the recording ends with the run's result line
    recorder_end();
    char result[RESULT_LINE_BYTES];
    format_result_line(result, sizeof result);
    printf("%s\n", result);
    fflush(stdout);

    int status = outputs_ok ? 0 : 1;
    if (replaying) {
        if (!recording_done(&replay.rec))
            fprintf(stderr, "Pjokflyv: the replay of %s stopped at step %d of %d; its result was not compared\n",
                    replay.path, replay.rec.step, replay.rec.step_count);
        else if (!replay_check())
            status = 3;
    }

    destroy_textures();
    if (soft) SDL_DestroyRenderer(soft);
    if (surface) SDL_FreeSurface(surface);
    SDL_Quit();
    return status;
}
