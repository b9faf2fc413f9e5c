// The high-score table and the settings file in the save directory.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app.h"

static const char UTF8_BOM[] = "\xEF\xBB\xBF";

// the file's first line without a leading byte-order mark
static const char *skip_bom(const char *line, bool first) {
    return first && strncmp(line, UTF8_BOM, 3) == 0 ? line + 3 : line;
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
    if (length == 0) return false;
    if (length > sizeof row->name - 1) length = sizeof row->name - 1;
    row->score = score;
    row->level = level;
    memcpy(row->name, p, length);
    row->name[length] = 0;
    return true;
}

void read_high_scores_from(FILE *f) {
    char line[128];
    // a line longer than the buffer arrives in pieces, and each piece is a row
    for (int k = 0; k < HIGH_SCORE_ROWS; k++) {
        if (!fgets(line, sizeof line, f)) break;
        HighScoreEntry row = {};
        if (parse_high_score_line(skip_bom(line, k == 0), &row)) high_scores[k] = row;
    }
}

void read_high_scores(void) {
    if (!high_score_path[0]) return;
    FILE *f = fopen(high_score_path, "r");
    if (!f) return;
    read_high_scores_from(f);
    fclose(f);
}

const char *read_settings_from(FILE *f) {
    saved_language[0] = 0;
    char line[64];
    for (bool first = true; fgets(line, sizeof line, f); first = false) {
        char code[16];
        if (sscanf(skip_bom(line, first), "sprog %15s", code) == 1) snprintf(saved_language, sizeof saved_language, "%s", code);
    }
    return saved_language[0] ? saved_language : nullptr;
}

const char *read_settings(void) {
    saved_language[0] = 0;
    if (!settings_path[0]) return nullptr;
    FILE *f = fopen(settings_path, "r");
    if (!f) return nullptr;
    const char *code = read_settings_from(f);
    fclose(f);
    return code;
}
