// file_write.h -- writing the program's files so that a failure is noticed,
// reported and leaves nothing half-written behind.
//
//   replace_file(path, data, n)   the save files: written whole to a temporary
//                                 file beside the target and renamed over it,
//                                 so the old file stays intact on any failure
//   write_new_file(path, data, n) the headless outputs: written in place; a
//                                 partial file is removed
//   resolve_write_target(...)     where a write to path lands: symbolic links
//                                 are followed, so that the rename replaces
//                                 the link's target and not the link
//
// All return 0, an errno value or FILE_NOT_REGULAR; file_error_text says
// which in words, and the caller names the file in its message.
#pragma once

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
int write_new_file(const char *path, const void *data, size_t length);
