// Interactive play's decisions: the application states, the command keys,
// and the fixed steps a frame runs (the window and its frames are
// app/window_loop.cpp, the input mapping app/input_map.cpp).
#include <cstdio>

#include "app/app.h"
#include "app/main_loop.h"
#include "app/name_entry.h"
#include "app/replay.h"
#include "app/save_write.h"
#include "app/screens.h"
#include "app/step_output.h"
#include "app/window_title.h"
#include "audio/audio.h"
#include "game/game.h"
#include "text/language.h"

AppState app_state = APP_TITLE;
int32_t ui_ticks = 0;
int music_on = 1;
char name_buffer[NAME_BUFFER_BYTES];
int32_t new_entry_rank = -1;
int start_button_was_down = 0;
int fullscreen = 0;
LoopInput loop_input;
SDL_Window *main_window;
SDL_GameController *game_controller;

void reset_loop(void) {
    app_state = APP_TITLE;
    ui_ticks = 0;
    music_on = 1;
    name_buffer[0] = 0;
    new_entry_rank = -1;
    start_button_was_down = 0;
    paused = 0;
    loop_input = LoopInput{};
    replay.playing = 0;
}

// A confirm press stays set until a frame runs its steps, as the bomb latch
// does: on displays faster than 60 Hz most frames run no step, and an Enter
// pressed in one of them would otherwise be lost.
void begin_frame(void) { loop_input.quit_requested = 0; }

void toggle_fullscreen(void) {
    // the flag follows the key even when the window manager refuses
    SDL_SetWindowFullscreen(main_window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    fullscreen = !fullscreen;
}

static void return_to_title(void) {
    app_state = APP_TITLE;
    ui_ticks = 0;
    if (music_on) play_music(MUSIC_TITLE);
}

void start_window_replay(void) {
    rewind_replay();
    replay.playing = 1;
    start_game(replay.rec.start_level_index, settings_from_environment(false));
    play_step_events();
    app_state = APP_PLAYING;
    paused = 0;
}

// a replay is not ranked: it ends on the title screen like a game left with Escape
static void end_window_replay(bool reached_end) {
    replay.playing = 0;
    if (reached_end)
        replay_check();
    else
        fprintf(stderr, "Pjokflyv: the replay of %s was left at step %d of %d; its result was not compared\n",
                replay.path, replay.rec.step, replay.rec.step_count);
    return_to_title();
}

// while a replay plays only Escape, p and the fullscreen keys act
static bool replay_key(SDL_Keycode key, uint16_t modifiers) {
    if (key == SDLK_ESCAPE || key == SDLK_p || key == SDLK_F11) return true;
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT);
}

void next_language(int backwards) {
    int i = get_language();
    int next = backwards ? (i + 31) % LANGUAGE_COUNT : (i + 1) % LANGUAGE_COUNT;
    set_language((uint32_t)next);
    if (settings_path[0]) write_settings(language_code(next));
    play_sound(SOUND_BLIP);
    // the city stays; its cross-fade starts over
    ui_ticks = ui_ticks / LANGUAGE_CYCLE_TICKS * LANGUAGE_CYCLE_TICKS;
    build_window_title();
    update_window_title(main_window, 1);
}

void handle_key(SDL_Keycode key, int down, int repeat, uint16_t modifiers) {
    uint8_t bit = key_bit(key);
    const bool watching = replay.playing && app_state == APP_PLAYING;
    if (bit && app_state != APP_NAME_ENTRY) {
        if (!down) {
            loop_input.held_bits &= (uint8_t)~bit;
            return;
        }
        if (watching) return;
        loop_input.held_bits |= bit;
        if (!repeat) loop_input.pressed_latch |= bit;
    }
    if (!down || repeat) return;
    if (watching && !replay_key(key, modifiers)) return;

    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (modifiers & KMOD_ALT)
            toggle_fullscreen();
        else
            loop_input.confirm_pressed = 1;
        break;
    case SDLK_F11: toggle_fullscreen(); break;
    case SDLK_BACKSPACE:
        if (app_state == APP_NAME_ENTRY) name_backspace();
        break;
    case SDLK_p:
        if (app_state == APP_PLAYING) paused = !paused;
        break;
    case SDLK_m:
        if (app_state == APP_TITLE || app_state == APP_PLAYING) {
            music_on = !music_on;
            set_volumes(music_on ? 80 : 0, 100);
        }
        break;
    case SDLK_l:
        if (app_state == APP_TITLE) next_language((modifiers & KMOD_SHIFT) != 0);
        break;
    case SDLK_ESCAPE:
        if (app_state == APP_PLAYING) {
            if (replay.playing) {
                end_window_replay(false);
            } else {
                // kept as far as it went
                recorder_end();
                return_to_title();
            }
            paused = 0;
        } else if (app_state == APP_NAME_ENTRY) {
            commit_high_score();
        } else {
            loop_input.quit_requested = 1;
        }
        break;
    default: break;
    }
}

void open_first_controller(void) {
    for (int i = 0; i < SDL_NumJoysticks() && !game_controller; i++)
        if (SDL_IsGameController(i)) game_controller = SDL_GameControllerOpen(i);
}

void handle_event(const SDL_Event *event) {
    switch (event->type) {
    case SDL_QUIT: loop_input.quit_requested = 1; break;
    case SDL_CONTROLLERDEVICEADDED:
        // which: a device index here, an instance id on removal
        if (!game_controller) game_controller = SDL_GameControllerOpen(event->cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (game_controller &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(game_controller)) == event->cdevice.which) {
            SDL_GameControllerClose(game_controller);
            game_controller = nullptr;
            start_button_was_down = 0;
            // another pad still plugged in takes over
            open_first_controller();
        }
        break;
    case SDL_TEXTINPUT:
        if (app_state == APP_NAME_ENTRY) name_append_text(event->text.text);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        handle_key(event->key.keysym.sym, event->type == SDL_KEYDOWN, event->key.repeat != 0, event->key.keysym.mod);
        break;
    default: break;
    }
}

int rank_new_score(int32_t score) {
    for (int k = 0; k < HIGH_SCORE_ROWS; k++)
        if (high_scores[k].score < score) return k;
    return -1;
}

bool game_finished(int confirm_counts) {
    if (game.phase == PHASE_GAME_OVER && game.phase_steps >= 201) return true;
    if (game.phase == PHASE_FINALE && game.phase_steps >= 1801) return true;
    if (confirm_counts && game.phase == PHASE_GAME_OVER && game.phase_steps >= 31) return true;
    if (confirm_counts && finale_done() && game.phase_steps >= 121) return true;
    return false;
}

void commit_high_score(void) {
    SDL_StopTextInput();
    insert_high_score(new_entry_rank, name_buffer, game.score, game.level + 1);
    app_state = APP_TITLE;
    // opens on the high-score page with the new row
    ui_ticks = 420;
    if (music_on) play_music(MUSIC_TITLE);
}

void end_game(void) {
    new_entry_rank = -1;
    int k = rank_new_score(game.score);
    if (k < 0) {
        return_to_title();
        return;
    }
    new_entry_rank = k;
    app_state = APP_NAME_ENTRY;
    name_buffer[0] = 0;
    SDL_StartTextInput();
}

void run_step(uint8_t current_bits, int first) {
    LoopInput &in = loop_input;
    ui_ticks += 1;
    in.previous_step_bits = in.step_bits;
    in.step_bits = first ? (uint8_t)(current_bits | in.pressed_latch) : current_bits;
    const int confirm = first && in.confirm_pressed;

    switch (app_state) {
    case APP_TITLE:
        tick_title_clock();
        // the alternative bomb key does not start a game
        if (confirm || (in.step_bits & ~in.previous_step_bits & INPUT_BOMB)) {
            play_sound(SOUND_BLIP);
            start_game((int32_t)launch_options.start_level_index, settings_from_environment(false));
            play_step_events();
            if (launch_options.record_path)
                recorder_begin(launch_options.record_path, (int32_t)launch_options.start_level_index);
            app_state = APP_PLAYING;
            paused = 0;
        }
        break;
    case APP_PLAYING: {
        if (paused) break;
        if (replay.playing) {
            if (!recording_done(&replay.rec)) {
                replay_one_step(&replay.rec);
                play_step_events();
            }
            if (recording_done(&replay.rec)) end_window_replay(true);
            break;
        }
        StepInput input = make_step_input(in.step_bits, in.previous_step_bits, confirm);
        step_game(&input);
        play_step_events();
        recorder_step(&input);
        if (game_finished(confirm)) {
            recorder_end();
            end_game();
        }
        break;
    }
    case APP_NAME_ENTRY:
        if (confirm) commit_high_score();
        break;
    }
}

int run_frame_steps(uint8_t current_bits, double elapsed_seconds) {
    LoopInput &in = loop_input;
    in.accumulator += elapsed_seconds;
    if (in.accumulator > MAX_ACCUMULATED) in.accumulator = MAX_ACCUMULATED;
    // a frame without a step keeps the latch and the confirm for the next one
    if (in.accumulator < STEP_SECONDS) return 0;
    int steps = 0;
    while (in.accumulator >= STEP_SECONDS) {
        run_step(current_bits, steps == 0);
        in.accumulator -= STEP_SECONDS;
        steps++;
    }
    in.pressed_latch = 0;
    in.confirm_pressed = 0;
    return steps;
}

