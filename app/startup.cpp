#include "app/app.h"

LaunchOptions launch_options;
bool bot_enabled = false;

int app_main(int, char **) { return 0; }
