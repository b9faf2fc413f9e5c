// name_entry.h -- the name typed for a new high score.
//
// name_buffer lives from the end of a game that makes the table until Enter
// commits it (commit_high_score, app/main_loop.h); new_entry_rank is the row it will take.
#pragma once

#include <cstdint>

enum {
    NAME_BUFFER_BYTES = 16,
    NAME_MAX_BYTES = 11,
};

extern char name_buffer[NAME_BUFFER_BYTES];
extern int32_t new_entry_rank;

// appends whole when the name stays within 11 bytes and the text holds no
// control character; false when dropped
bool name_append_text(const char *text);
// removes the last UTF-8 character of name_buffer
void name_backspace(void);
