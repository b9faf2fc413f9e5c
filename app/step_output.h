// step_output.h -- what the program hands the simulation and takes from it.
#pragma once

#include "game/game.h"

// the game's settings from the test switches: REDNING_SLUT, REDNING_SNAK, and
// BOT_SNAK when the autopilot flies
SimSettings settings_from_environment(bool autopilot);
// the sounds and music the last start_game or step_game started, into the
// synthesiser, then its lines on stderr; each is taken once
void play_step_events(void);
// only the lines (the autopilot's, before the step)
void print_step_lines(void);
