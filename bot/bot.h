// bot.h -- the autopilot that flies headless test runs.
//
// A reflex controller: before every step it looks at `game` and decides the
// step's input afresh, keeping nothing between calls. It picks a person,
// hovers beside their window, bombs the fires in the way and goes home to the
// pad to unload, refuel and refill. With the game's settings.bot_chatter it
// leaves a progress line in game.events on every 120th phase step (the caller
// prints it before step_game clears the list); it changes nothing else.
#pragma once

#include <cstddef>

#include "game/game.h"

// clears all five fields of the coming step's input and fills them from `game`
void autopilot_step(StepInput *input);

// the BOT_SNAK progress lines, formatted from `game` into buf (cut at size);
// target is a person index, (aim_x, aim_y) the bombing aim, top the flame top
void format_bot_target_line(char *buf, size_t size, int target);
void format_bot_bomb_line(char *buf, size_t size, float aim_x, float aim_y, float top);
