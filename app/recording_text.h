// recording_text.h -- what the page asks of the program about recordings.
#pragma once

#include <cstddef>

// the text of the game recorded last, or of the one being played, so far
// (every game is recorded in the page); length 0 before the first game
const char *last_recording_text(size_t *length);
