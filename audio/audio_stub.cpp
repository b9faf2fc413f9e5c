// Placeholder until the synthesiser lands: silence, nothing changes.
#include "audio/audio.h"

#include <cstring>

void play_sound(int) {}
void play_music(int) {}
void set_volumes(int, int) {}
void mix_audio(int16_t *out, int count) { memset(out, 0, sizeof(int16_t) * (size_t)count); }
void open_audio(void) {}
