// bot.h -- the autopilot that flies headless test runs.
#pragma once

#include "game/game.h"

// clears all five fields of the coming step's input and fills them from `game`
void autopilot_step(StepInput *input);
