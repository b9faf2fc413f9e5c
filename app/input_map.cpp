// The input mapping: keyboard keys and a game controller's buttons and stick
// to InputBits, and the bits of a step to its StepInput.
#include "app/main_loop.h"

// Returns 0 for a key that is not mapped, which handle_key takes as no game input. Keycodes follow
// the keyboard layout, not the key's position.
uint8_t key_bit(SDL_Keycode key) {
    switch (key) {
    case SDLK_d:
    case SDLK_RIGHT: return INPUT_RIGHT;
    case SDLK_a:
    case SDLK_LEFT: return INPUT_LEFT;
    case SDLK_w:
    case SDLK_UP: return INPUT_UP;
    case SDLK_s:
    case SDLK_DOWN: return INPUT_DOWN;
    case SDLK_k:
    case SDLK_z:
    case SDLK_LSHIFT: return INPUT_BOMB_ALT;
    case SDLK_SPACE:
    case SDLK_j:
    case SDLK_x:
    case SDLK_LCTRL: return INPUT_BOMB;
    default: return 0;
    }
}

// Besides returning the held bits, this changes loop_input and start_button_was_down, so it
// depends on being called with successive samples of the pad.
uint8_t controller_bits(const ControllerSample *pad) {
    const uint8_t *b = pad->buttons;
    uint8_t bits = 0;
    if (b[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] || pad->axis_x > AXIS_THRESHOLD) bits |= INPUT_RIGHT;
    // The same as below -AXIS_THRESHOLD: a stick exactly at the threshold counts on neither side.
    if (b[SDL_CONTROLLER_BUTTON_DPAD_LEFT] || pad->axis_x <= -AXIS_THRESHOLD - 1) bits |= INPUT_LEFT;
    if (b[SDL_CONTROLLER_BUTTON_DPAD_UP] || pad->axis_y <= -AXIS_THRESHOLD - 1) bits |= INPUT_UP;
    if (b[SDL_CONTROLLER_BUTTON_DPAD_DOWN] || pad->axis_y > AXIS_THRESHOLD) bits |= INPUT_DOWN;
    if (b[SDL_CONTROLLER_BUTTON_B] || b[SDL_CONTROLLER_BUTTON_Y]) bits |= INPUT_BOMB_ALT;
    if (b[SDL_CONTROLLER_BUTTON_A] || b[SDL_CONTROLLER_BUTTON_X]) bits |= INPUT_BOMB;

    int start = b[SDL_CONTROLLER_BUTTON_START] != 0;
    // Only the change from up to down confirms, so holding Start does not confirm again in later
    // frames. The flag then stays set until run_frame_steps has run a step.
    if (start && !start_button_was_down) loop_input.confirm_pressed = 1;
    start_button_was_down = start;
    return bits;
}

uint8_t read_controller_bits(SDL_GameController *pad) {
    ControllerSample sample;
    for (int i = 0; i < SDL_CONTROLLER_BUTTON_MAX; i++)
        sample.buttons[i] = SDL_GameControllerGetButton(pad, (SDL_GameControllerButton)i) != 0;
    sample.axis_x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    sample.axis_y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    return controller_bits(&sample);
}

// If INPUT_BOMB was held and INPUT_BOMB_ALT joins it, action is set for that step; with both still
// held in the next step it is clear again, unless confirm_counts sets it.
StepInput make_step_input(uint8_t step_bits, uint8_t previous_step_bits, int confirm_counts) {
    StepInput in;
    in.left = step_bits & INPUT_LEFT;
    in.right = step_bits & INPUT_RIGHT;
    in.up = step_bits & INPUT_UP;
    in.down = step_bits & INPUT_DOWN;
    // only the bomb keys make an edge here; the directions never do
    in.action = (step_bits & ~previous_step_bits & (INPUT_BOMB | INPUT_BOMB_ALT)) != 0 || confirm_counts;
    return in;
}
