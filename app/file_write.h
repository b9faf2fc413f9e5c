// file_write.h -- writing the program's files so that a failure is noticed,
// reported and leaves nothing half-written behind.
//
//   replace_file(path, data, n)   the save files: written whole to a temporary
//                                 file beside the target and renamed over it,
//                                 so the old file stays intact on any failure
//   file_replace_begin/_write/_finish   the same for a file written in pieces
//                                 (the sound test, the headless run's sound)
//   write_new_file(path, data, n) the headless outputs: written in place; a
//                                 partial file is removed
//   write_new_file_parts(...)     the same from pieces in memory (writev), so a
//                                 picture's rows need no buffer of their own
//   resolve_write_target(...)     where a write to path lands: symbolic links
//                                 are followed, so that the rename replaces
//                                 the link's target and not the link
//
// All return 0, an errno value or FILE_NOT_REGULAR; file_error_text says
// which in words, and the caller names the file in its message.
#pragma once

#include <sys/uio.h>

#include <cstddef>

enum {
    FILE_PATH_BYTES = 1024,
    FILE_LINK_HOPS = 40,
    FILE_NOT_REGULAR = -1,  // the path is a folder, a device, a pipe...
};

// out: path with every symbolic link of its last component followed (the
// target need not exist)
int resolve_write_target(const char *path, char *out, size_t size);
const char *file_error_text(int err);
int replace_file(const char *path, const char *data, size_t length);

// One file being replaced, from file_replace_begin to file_replace_finish.
// The first failure is kept and the writes after it do nothing; finish
// renames the temporary file over the target only when all went well, and
// otherwise removes it.
struct FileReplace {
    int fd;   // -1 when failed or finished
    int err;  // the first failure, or 0
    bool sync;  // begin sets it: finish syncs to disk before the rename
    char target[FILE_PATH_BYTES];
    char temp[FILE_PATH_BYTES + 32];
};
int file_replace_begin(FileReplace *w, const char *path);
void file_replace_write(FileReplace *w, const void *data, size_t length);
int file_replace_finish(FileReplace *w);
int write_new_file(const char *path, const void *data, size_t length);
// parts: count pieces written in order; the array is used up (changed) on the way
int write_new_file_parts(const char *path, struct iovec *parts, int count);
