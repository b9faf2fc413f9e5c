// Recording games to files and replaying files; the text and its checks are
// game/recording.cpp's.
#include "app/replay.h"

#include "app/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// A game's text grows in recording, drain_to_file copies the new part to record_file, and
// recorder_end renames the finished file into place.
Recorder recording;
RecordFile record_file;
Replay replay;
// the file being replayed, read whole; one byte more than a recording may
// hold, so that a longer file is seen to be one
static char replay_text[RECORDING_TEXT_BYTES + 1];

// ---- recording

// a write failed: what the file holds is not the game, so it goes
static void recorder_fail(const char *why) {
    // file becomes null so that later drains take the memory-only path instead of writing to a
    // closed stream.
    RecordFile &rf = record_file;
    fclose(rf.file);
    rf.file = nullptr;
    unlink(rf.temp_path);
    fprintf(stderr, "Pjokflyv: cannot write the recording %s: %s; this game is not recorded, %s is unchanged\n",
            rf.temp_path, why, rf.path);
}

// the recorder's new text into the file; false when the game is no longer recorded
static bool drain_to_file(void) {
    Recorder &r = recording;
    // Either a memory-only game or one whose write failed. The false keeps recorder_end from
    // syncing and renaming.
    if (!record_file.file) {
        r.drained = r.length;
        return false;
    }
    if (r.failed) {
        recorder_fail("the game is longer than a recording may hold");
        return false;
    }
    // Only the tail is written: with length 500 and drained 460, 40 bytes from offset 460.
    size_t n = r.length - r.drained;
    if (n == 0) return true;
    // what was played survives a crash
    if (fwrite(r.text + r.drained, 1, n, record_file.file) != n || fflush(record_file.file) != 0 ||
        ferror(record_file.file)) {
        recorder_fail(strerror(errno));
        return false;
    }
    // Moves on only after both the write and the flush succeeded.
    r.drained = r.length;
    return true;
}

bool recorder_begin(const char *path, int32_t start_level_index) {
    // A game still being recorded is finished first, while rf still holds its own paths.
    recorder_end();
    RecordFile &rf = record_file;
    if (path) {
        // through a symbolic link the link's target is replaced, not the link
        int err = resolve_write_target(path, rf.path, sizeof rf.path);
        if (err == ENAMETOOLONG) {
            fprintf(stderr, "Pjokflyv: the recording path is too long, not recorded: %s\n", path);
            return false;
        }
        if (err) {
            fprintf(stderr, "Pjokflyv: cannot record to %s: %s\n", path, file_error_text(err));
            return false;
        }
        // The longest path, 1023 bytes, becomes 1027 with the suffix and fits the 1032 bytes of
        // temp_path.
        int n = snprintf(rf.temp_path, sizeof rf.temp_path, "%s.tmp", rf.path);
        if (n < 0 || (size_t)n >= sizeof rf.temp_path) {
            fprintf(stderr, "Pjokflyv: the recording path is too long, not recorded: %s\n", path);
            return false;
        }
        struct stat st;
        // lstat does not follow links, so a symbolic link is refused here too. The check precedes
        // open because opening a named pipe for writing would wait for a reader. A missing file is
        // fine.
        if (lstat(rf.temp_path, &st) == 0 && !S_ISREG(st.st_mode)) {
            fprintf(stderr, "Pjokflyv: cannot record to %s: %s\n", rf.temp_path, file_error_text(FILE_NOT_REGULAR));
            return false;
        }
        int fd = open(rf.temp_path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
        rf.file = fd >= 0 ? fdopen(fd, "w") : nullptr;
        if (!rf.file) {
            fprintf(stderr, "Pjokflyv: cannot record to %s: %s\n", rf.temp_path, strerror(errno));
            // When fdopen fails the descriptor is still open. It is closed after the message, as
            // close may change errno.
            if (fd >= 0) close(fd);
            return false;
        }
    }
    // drain_to_file answers false for a memory-only game, so the return below adds !path to count
    // that as success.
    recorder_start(&recording, start_level_index);
    // the first lines go out at once: a disk without room is said now
    return drain_to_file() || !path;
}

void recorder_step(const StepInput *input) {
    if (!recording.active) return;
    // A null input adds no step, but pending text is still drained.
    if (input) recorder_add_step(&recording, input);
    drain_to_file();
}

void recorder_end(void) {
    if (!recording.active) return;
    recorder_finish(&recording);
    if (!drain_to_file()) return;
    RecordFile &rf = record_file;
    FILE *f = rf.file;
    // The drain has already flushed the stdio buffer, so fsync covers the whole text. It comes
    // before the rename so that a crash cannot leave path naming a file whose data never reached
    // the disk.
    if (fsync(fileno(f)) != 0) {
        recorder_fail(strerror(errno));
        return;
    }
    rf.file = nullptr;
    // fclose ends the stream even when it fails, so recorder_fail, which closes it again, cannot
    // be used here.
    if (fclose(f) != 0) {
        // Taken before unlink, which may change errno.
        const char *why = strerror(errno);
        unlink(rf.temp_path);
        fprintf(stderr, "Pjokflyv: cannot write the recording %s: %s; %s is unchanged\n", rf.temp_path, why, rf.path);
        return;
    }
    if (rename(rf.temp_path, rf.path) != 0)
        fprintf(stderr, "Pjokflyv: cannot replace %s: %s; the recording is in %s\n", rf.path, strerror(errno),
                rf.temp_path);
}

// ---- loading

bool load_replay_stream(FILE *f, const char *path, int32_t level_asked, const char *level_typed) {
    replay = Replay{};
    // Keeps the pointer, not a copy: the caller's string must last as long as replay's messages
    // need it.
    replay.path = path;
    size_t n = fread(replay_text, 1, sizeof replay_text, f);
    if (ferror(f)) {
        snprintf(replay.error, sizeof replay.error, "%s: cannot read the recording: %s", path, strerror(errno));
        return false;
    }
    Recording &r = replay.rec;
    if (!load_recording(&r, replay_text, n, level_asked, level_typed)) {
        // Only a line number above 0 is put in the message.
        if (r.error_line > 0)
            snprintf(replay.error, sizeof replay.error, "%s:%d: %s", path, r.error_line, r.error);
        else
            snprintf(replay.error, sizeof replay.error, "%s: %s", path, r.error);
        return false;
    }
    replay.loaded = 1;
    return true;
}

bool load_replay(const char *path, int32_t level_asked, const char *level_typed) {
    // Reset here as well, so that a failed open leaves no earlier recording marked as loaded.
    replay = Replay{};
    replay.path = path;
    FILE *f = fopen(path, "r");
    if (!f) {
        snprintf(replay.error, sizeof replay.error, "%s: cannot read the recording: %s", path, strerror(errno));
        return false;
    }
    struct stat st;
    // fopen can succeed on a folder for reading, so the mode is checked before any read.
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        snprintf(replay.error, sizeof replay.error, "%s: cannot read the recording: it is a folder", path);
        fclose(f);
        return false;
    }
    bool ok = load_replay_stream(f, path, level_asked, level_typed);
    fclose(f);
    return ok;
}

// ---- playback

void rewind_replay(void) { rewind_recording(&replay.rec); }

bool replay_check(void) {
    ReplayCheck check;
    fill_replay_check(&replay.rec, &check);
    if (check.agrees) {
        fprintf(stderr, "Pjokflyv: the replay of %s agrees with the recording after %d steps: %s\n", replay.path,
                check.steps, check.result_line);
        return true;
    }
    fprintf(stderr, "Pjokflyv: the replay of %s drifted: after %d steps the recording says \"%s\", the replay \"%s\"\n",
            replay.path, check.steps, check.recorded_line, check.result_line);
    return false;
}
