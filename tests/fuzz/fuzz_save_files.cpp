// Both save-file readers on arbitrary files, and the round trips: every
// table read is sorted and is written and read back unchanged, and so is
// every name the name entry can take in, typed as text pieces with
// backspaces between.
#include "app/app.h"
#include "app/main_loop.h"
#include "app/name_entry.h"
#include "app/save_write.h"
#include "tests/fuzz/fuzz_support.h"

static void check_round_trip(void) {
    HighScoreEntry before[HIGH_SCORE_ROWS];
    memcpy(before, high_scores, sizeof before);
    char text[HIGH_SCORE_TEXT_BYTES];
    int length = format_high_score_text(text, sizeof text);
    FUZZ_CHECK(length > 0);
    memcpy(high_scores, DEFAULT_HIGH_SCORES, sizeof high_scores);
    FILE *f = fmemopen(text, (size_t)length, "r");
    FUZZ_CHECK(f);
    read_high_scores_from(f);
    fclose(f);
    for (int k = 0; k < HIGH_SCORE_ROWS; k++) {
        FUZZ_CHECK(strcmp(high_scores[k].name, before[k].name) == 0);
        FUZZ_CHECK(high_scores[k].score == before[k].score);
        FUZZ_CHECK(high_scores[k].level == before[k].level);
    }
}

enum { FUZZ_COMMITS = 4 };

// 0x01 ends a typed piece, 0x02 is a backspace, 0x03 commits the name
static void type_names(const uint8_t *data, size_t size) {
    name_buffer[0] = 0;
    int commits = 0;
    char piece[32];
    size_t n = 0;
    for (size_t i = 0; i < size && commits < FUZZ_COMMITS; i++) {
        uint8_t c = data[i];
        if (c > 0x03 && n < sizeof piece - 1) {
            piece[n++] = (char)c;
            continue;
        }
        if (c > 0x03) continue;
        piece[n] = 0;
        if (n > 0) name_append_text(piece);
        n = 0;
        if (c == 0x02) name_backspace();
        if (c == 0x03) {
            FUZZ_CHECK(strlen(name_buffer) <= NAME_MAX_BYTES);
            app_state = APP_NAME_ENTRY;
            game.score = (int32_t)(i * 2654435761u);
            game.level = (int32_t)(i % 50);
            // the row the game gives that score keeps the table sorted
            new_entry_rank = rank_new_score(game.score);
            if (new_entry_rank >= 0) {
                commit_high_score();
                check_round_trip();
            }
            name_buffer[0] = 0;
            commits++;
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    high_score_path[0] = 0;
    settings_path[0] = 0;
    music_on = 0;

    memcpy(high_scores, DEFAULT_HIGH_SCORES, sizeof high_scores);
    FILE *f = open_bytes(data, size);
    if (!f) return 0;
    read_high_scores_from(f);
    fclose(f);
    for (int k = 0; k < HIGH_SCORE_ROWS; k++) {
        FUZZ_CHECK(memchr(high_scores[k].name, 0, 16) != nullptr);
        FUZZ_CHECK(high_scores[k].name[0] != 0);
        FUZZ_CHECK(k == 0 || high_scores[k - 1].score >= high_scores[k].score);
    }
    check_round_trip();

    f = open_bytes(data, size);
    if (!f) return 0;
    const char *code = read_settings_from(f);
    fclose(f);
    FUZZ_CHECK(code == nullptr || (code[0] != 0 && strlen(code) <= 15));

    type_names(data, size);
    return 0;
}
