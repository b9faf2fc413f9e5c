// Placeholder until the autopilot lands: it holds still.
#include "bot/bot.h"

void autopilot_step(StepInput *input) { *input = StepInput{}; }
