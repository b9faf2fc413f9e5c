// Placeholder until the synthesiser lands.
#include "app/app.h"

int run_sound_test(const char *) { return 0; }
