// save_write.h -- writing the two save files (reading them is app/app.h).
#pragma once

#include <cstdint>

// both written through a temporary file renamed over the old one
// a new row at rank 0..9 (the rows below move down, an empty name is "Pjok"),
// then the file; other ranks are ignored
void insert_high_score(int rank, const char *name, int32_t score, int32_t level);
// writes the ten rows of high_scores to path; false when it could not
bool write_high_score_file(const char *path);
// "sprog %s" with the code; false when it could not
bool write_settings(const char *code);
