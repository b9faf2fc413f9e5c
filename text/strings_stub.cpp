// Placeholder until the language atlases land: strings draw nothing.
#include "text/strings.h"

int draw_string(StringId, int, int, int, int32_t, uint32_t, ...) { return 0; }
int draw_string_fit(StringId, int, int, int, int32_t, uint32_t, int, ...) { return 0; }
