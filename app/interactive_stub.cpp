// Placeholder until the window, the main loop and the title pictures land.
#include <cstdio>

#include "app/app.h"

int run_title_export(const char *) { return 0; }

int run_interactive(void) {
    printf("Pjokflyv: the window is not built yet; try the headless run, e.g. --test 600 --bot\n");
    return 0;
}
