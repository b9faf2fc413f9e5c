// main_loop.h -- interactive play: the main loop's state and its decisions.
//
// The loop is split into plain functions over the global `loop_input` record so
// that tests can feed it keys, text and elapsed time without a window:
//
//   begin_frame();                       clear the per-frame flags
//   handle_event(&event) ...             keys, text, controller hot-plug, quit
//   bits = loop_input.held_bits | controller_bits(&pad);
//   run_frame_steps(bits, seconds);      the accumulator and its steps
//
// Steps run only through run_frame_steps; the first step of a frame sees the
// keys latched since the last frame that ran steps, and the confirm press.
#pragma once

#include <SDL2/SDL.h>
#include <cstdint>

#include "game/game.h"

enum AppState : int32_t {
    APP_TITLE = 0,
    APP_PLAYING = 1,
    APP_NAME_ENTRY = 2,
};

enum {
    MAX_STEPS_PER_FRAME = 15,
    AXIS_THRESHOLD = 16000,
    LANGUAGE_CYCLE_TICKS = 480,  // one city of the title screen
};

constexpr double STEP_SECONDS = 1.0 / 60.0;
constexpr double MAX_ACCUMULATED = 0.25;

struct LoopInput {
    uint8_t held_bits;           // keyboard bits held now
    uint8_t pressed_latch;       // bits pressed since the last frame that ran steps
    uint8_t step_bits;           // bits of the current step
    uint8_t previous_step_bits;  // bits of the step before
    int confirm_pressed;         // Enter, keypad Enter or controller Start this frame
    int quit_requested;
    double accumulator;  // seconds not yet stepped
};

// one poll of a game controller, as SDL reports it
struct ControllerSample {
    uint8_t buttons[SDL_CONTROLLER_BUTTON_MAX];  // 1 while down
    int16_t axis_x;                              // left stick; negative is left
    int16_t axis_y;                              // negative is up
};

extern AppState app_state;
extern int32_t ui_ticks;
extern int music_on;
extern int start_button_was_down;
extern int fullscreen;
extern LoopInput loop_input;
extern SDL_Window *main_window;
extern SDL_GameController *game_controller;  // the one open controller, or null

// back to the start of a run: title screen, music on, nothing held
void reset_loop(void);
void begin_frame(void);
// also takes up a controller plugged in, and lets go of the open one when it is unplugged
void handle_event(const SDL_Event *event);
// opens the first game controller plugged in, unless one is open
void open_first_controller(void);
void handle_key(SDL_Keycode key, int down, int repeat, uint16_t modifiers);
// the InputBits of a keyboard key, 0 for keys without one
uint8_t key_bit(SDL_Keycode key);
// direction and bomb bits of one poll; also notes a new Start press as confirm
uint8_t controller_bits(const ControllerSample *pad);
// controller_bits of the open controller's buttons and left stick now
uint8_t read_controller_bits(SDL_GameController *pad);
// adds the elapsed time (capped), runs the steps it allows; returns their number
int run_frame_steps(uint8_t current_bits, double elapsed_seconds);
// one step; first marks the frame's first step
void run_step(uint8_t current_bits, int first);
StepInput make_step_input(uint8_t step_bits, uint8_t previous_step_bits, int confirm_counts);
// the end-of-game test after a step_game call
bool game_finished(int confirm_counts);
// the row 0..9 that a final score takes, or -1
int rank_new_score(int32_t score);
void end_game(void);
// Enter on the name-entry screen: the row into the table and its file, then the title's high-score page
void commit_high_score(void);
// plays the loaded recording (app/replay.h) at once; the keyboard then only
// pauses, toggles fullscreen or leaves, and the end returns to the title
void start_window_replay(void);
void toggle_fullscreen(void);
// the window scale: fixed_scale when not 0, else from the desktop height
// (negative when the desktop mode is unknown)
float choose_window_scale(int fixed_scale, int desktop_height);
// language hot key: next language, or the previous one when backwards
void next_language(int backwards);
