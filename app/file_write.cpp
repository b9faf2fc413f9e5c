// Writing whole files with every failure noticed; see file_write.h.
#include "app/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// out is also the working path: each round looks at it and, if it is a link, overwrites it with
// where the link points, until a regular file or a free name is reached.
int resolve_write_target(const char *path, char *out, size_t size) {
    int n = snprintf(out, size, "%s", path);
    if (n < 0 || (size_t)n >= size) return ENAMETOOLONG;
    for (int hop = 0;; hop++) {
        struct stat st;
        // lstat sees the link itself, where stat would follow it. A missing name is a success, so
        // a dangling link resolves to the file it would create.
        if (lstat(out, &st) != 0) return errno == ENOENT ? 0 : errno;
        if (S_ISREG(st.st_mode)) return 0;
        if (!S_ISLNK(st.st_mode)) return FILE_NOT_REGULAR;
        // Tested only once another link is found, so 40 links are followed and the 41st gives
        // ELOOP.
        if (hop == FILE_LINK_HOPS) return ELOOP;
        char link[FILE_PATH_BYTES];
        ssize_t len = readlink(out, link, sizeof link - 1);
        if (len < 0) return errno;
        // readlink cuts a long target silently and adds no terminator, so a completely filled
        // buffer counts as too long.
        if ((size_t)len >= sizeof link - 1) return ENAMETOOLONG;
        link[len] = 0;
        if (link[0] == '/') {
            n = snprintf(out, size, "%s", link);
        } else {
            // relative to the folder that holds the link
            const char *slash = strrchr(out, '/');
            // With out "save/top" and link "../x", the slash is at 4, dir is 5 and joined becomes
            // "save/../x". Building it in joined keeps snprintf from reading and writing out at
            // once.
            int dir = slash ? (int)(slash - out) + 1 : 0;
            char joined[FILE_PATH_BYTES];
            n = snprintf(joined, sizeof joined, "%.*s%s", dir, out, link);
            if (n < 0 || (size_t)n >= sizeof joined) return ENAMETOOLONG;
            n = snprintf(out, size, "%s", joined);
        }
        if (n < 0 || (size_t)n >= size) return ENAMETOOLONG;
    }
}

const char *file_error_text(int err) {
    return err == FILE_NOT_REGULAR ? "not a regular file" : strerror(err);
}

static int write_all(int fd, const char *data, size_t length) {
    size_t done = 0;
    while (done < length) {
        ssize_t w = write(fd, data + done, length - done);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        if (w == 0) return EIO;
        done += (size_t)w;
    }
    return 0;
}

int file_replace_begin(FileReplace *w, const char *path) {
    // Set before anything can fail, so that finish after a failed begin touches no file and just
    // returns the error.
    w->fd = -1;
    w->temp[0] = 0;
    w->sync = true;
    w->err = path[0] ? resolve_write_target(path, w->target, sizeof w->target) : ENOENT;
    if (w->err) return w->err;
    // Being in the target's folder keeps the rename within one file system; the process id keeps
    // two running copies off each other's temporary file.
    int n = snprintf(w->temp, sizeof w->temp, "%s.%d.tmp", w->target, (int)getpid());
    if (n < 0 || (size_t)n >= sizeof w->temp) {
        w->temp[0] = 0;
        return w->err = ENAMETOOLONG;
    }
    w->fd = open(w->temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (w->fd < 0) {
        w->temp[0] = 0;
        w->err = errno;
    }
    return w->err;
}

void file_replace_write(FileReplace *w, const void *data, size_t length) {
    if (!w->err) w->err = write_all(w->fd, (const char *)data, length);
}

int file_replace_finish(FileReplace *w) {
    if (w->fd >= 0) {
        // The data must reach the disk before the rename does, or a crash could leave the new name
        // on an incomplete file.
        if (!w->err && w->sync && fsync(w->fd) != 0) w->err = errno;
        // close can be the first to report a failed write, so it comes before the rename and its
        // error stops it.
        if (close(w->fd) != 0 && !w->err) w->err = errno;
        w->fd = -1;
        if (!w->err && rename(w->temp, w->target) != 0) w->err = errno;
        if (w->err) unlink(w->temp);
    }
    return w->err;
}

int replace_file(const char *path, const char *data, size_t length) {
    FileReplace w;
    // finish runs even when begin failed, and hands back begin's error.
    if (file_replace_begin(&w, path) == 0) file_replace_write(&w, data, length);
    return file_replace_finish(&w);
}

// Linux's and the page's limit of pieces in one writev
enum { WRITEV_PARTS_MAX = 1024 };

// every part in order, resumed where a short write stopped
static int writev_all(int fd, struct iovec *parts, int count) {
    while (count > 0) {
        ssize_t w = writev(fd, parts, count < WRITEV_PARTS_MAX ? count : WRITEV_PARTS_MAX);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        if (w == 0) return EIO;
        size_t done = (size_t)w;
        // With parts of 122, 4000 and 4000 bytes and 5000 written, two parts are passed and the
        // third resumes at byte 878 with 3122 left.
        while (count > 0 && done >= parts->iov_len) {
            done -= parts->iov_len;
            parts++;
            count--;
        }
        if (count > 0) {
            parts->iov_base = (char *)parts->iov_base + done;
            parts->iov_len -= done;
        }
    }
    return 0;
}

int write_new_file_parts(const char *path, struct iovec *parts, int count) {
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    struct stat st;
    // Asked while the file is open, for the cleanup after a failed write.
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    int err = writev_all(fd, parts, count);
    if (close(fd) != 0 && !err) err = errno;
    // a device or a pipe of that name is not ours to remove
    if (err && regular) unlink(path);
    return err;
}

int write_new_file(const char *path, const void *data, size_t length) {
    struct iovec part = {(void *)data, length};
    return write_new_file_parts(path, &part, 1);
}
