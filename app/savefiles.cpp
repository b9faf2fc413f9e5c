// The high-score table and the settings file in the save directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "text/glyphs.h"

static const char UTF8_BOM[] = "\xEF\xBB\xBF";

enum {
    HIGH_SCORE_LINE_BYTES = 128,
    SETTINGS_LINE_BYTES = 64,
};

// the file's first line without a leading byte-order mark
static const char *skip_bom(const char *line, bool first) {
    return first && strncmp(line, UTF8_BOM, 3) == 0 ? line + 3 : line;
}

// One line without its "\n"; what does not fit the buffer is read and
// dropped, so the tail of a long line never counts as a line of its own.
// false at the end of the file.
static bool read_whole_line(FILE *f, char *line, size_t size) {
    size_t n = 0;
    int c = getc(f);
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = getc(f))
        if (n + 1 < size) line[n++] = (char)c;
    line[n] = 0;
    return true;
}

static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// %d: blanks, an optional sign, at least one digit, within the int32 range
static bool read_int32(const char **pos, int32_t *out) {
    const char *p = *pos;
    while (is_space(*p)) p++;
    if (!(*p >= '0' && *p <= '9') && !((*p == '-' || *p == '+') && p[1] >= '0' && p[1] <= '9')) return false;
    errno = 0;
    char *end;
    long v = strtol(p, &end, 10);
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    *out = (int32_t)v;
    *pos = end;
    return true;
}

// "score level name": the writer puts one blank before the name, and only
// that blank is skipped, so names with blanks of their own read back whole
bool parse_high_score_line(const char *line, HighScoreEntry *row) {
    const char *p = line;
    int32_t score, level;
    if (!read_int32(&p, &score) || !read_int32(&p, &level)) return false;
    if (*p == ' ' || *p == '\t') p++;
    size_t length = strcspn(p, "\n");
    char name[HIGH_SCORE_LINE_BYTES];
    if (length >= sizeof name) length = sizeof name - 1;
    memcpy(name, p, length);
    name[length] = 0;
    length = utf8_prefix_bytes(name, sizeof row->name - 1);
    // a CRLF file's "\r", also where the cut leaves one at the end: a name
    // that ended in "\r" would not read back the same
    while (length > 0 && name[length - 1] == '\r') length--;
    if (length == 0) return false;
    row->score = score;
    row->level = level;
    memcpy(row->name, name, length);
    row->name[length] = 0;
    return true;
}

// best first; rows of equal score keep their order
static void sort_high_scores(void) {
    for (int k = 1; k < HIGH_SCORE_ROWS; k++) {
        HighScoreEntry row = high_scores[k];
        int i = k;
        for (; i > 0 && high_scores[i - 1].score < row.score; i--) high_scores[i] = high_scores[i - 1];
        high_scores[i] = row;
    }
}

void read_high_scores_from(FILE *f) {
    char line[HIGH_SCORE_LINE_BYTES];
    int filled = 0;
    for (bool first = true; filled < HIGH_SCORE_ROWS && read_whole_line(f, line, sizeof line); first = false) {
        HighScoreEntry row = {};
        if (parse_high_score_line(skip_bom(line, first), &row)) high_scores[filled++] = row;
    }
    sort_high_scores();
}

// A save file is read only when it is a regular file: a named pipe would
// block the start until someone writes to it. Opened without blocking, then
// checked. No file is the normal first start and says nothing.
static FILE *open_save_file(const char *path, const char *otherwise) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) fprintf(stderr, "Pjokflyv: cannot read %s: %s; %s\n", path, strerror(errno), otherwise);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        fprintf(stderr, "Pjokflyv: %s is not a regular file; %s\n", path, otherwise);
        close(fd);
        return nullptr;
    }
    FILE *f = fdopen(fd, "r");
    if (!f) close(fd);
    return f;
}

void read_high_scores(void) {
    if (!high_score_path[0]) return;
    FILE *f = open_save_file(high_score_path, "the built-in high scores are used");
    if (!f) return;
    read_high_scores_from(f);
    fclose(f);
}

const char *read_settings_from(FILE *f) {
    saved_language[0] = 0;
    char line[SETTINGS_LINE_BYTES];
    for (bool first = true; read_whole_line(f, line, sizeof line); first = false) {
        char code[16];
        if (sscanf(skip_bom(line, first), "sprog %15s", code) == 1) snprintf(saved_language, sizeof saved_language, "%s", code);
    }
    return saved_language[0] ? saved_language : nullptr;
}

const char *read_settings(void) {
    saved_language[0] = 0;
    if (!settings_path[0]) return nullptr;
    FILE *f = open_save_file(settings_path, "the saved language is not read");
    if (!f) return nullptr;
    const char *code = read_settings_from(f);
    fclose(f);
    return code;
}
