// The simulation's settings from the environment, and what a step leaves:
// its sounds to the synthesiser, its lines to stderr.
#include "app/step_output.h"

#include <cstdio>
#include <cstdlib>

#include "audio/audio.h"

SimSettings settings_from_environment(bool autopilot) {
    SimSettings s{};
    s.win_at_start = getenv("REDNING_SLUT") != nullptr;
    s.rescue_chatter = getenv("REDNING_SNAK") != nullptr;
    s.bot_chatter = autopilot && getenv("BOT_SNAK") != nullptr;
    return s;
}

void print_step_lines(void) {
    StepEvents &e = game.events;
    for (int i = 0; i < e.line_count; i++) fputs(e.lines[i], stderr);
    e.line_count = 0;
}

void play_step_events(void) {
    StepEvents &e = game.events;
    for (int i = 0; i < e.count; i++) {
        if (e.list[i].kind == EVENT_SOUND)
            play_sound(e.list[i].id);
        else
            play_music(e.list[i].id);
    }
    e.count = 0;
    print_step_lines();
}
