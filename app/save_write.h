// save_write.h -- writing the two save files (reading them is app/app.h).
#pragma once

// both written through a temporary file renamed over the old one
void commit_high_score(void);
// writes the ten rows of high_scores to path; false when it could not
bool write_high_score_file(const char *path);
// "sprog %s" with the code; false when it could not
bool write_settings(const char *code);
