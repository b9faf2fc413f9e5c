// The main loop's decisions, driven without a window: keys and text go in as
// SDL events, time as elapsed seconds per frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/main_loop.h"
#include "app/name_entry.h"
#include "app/screens.h"
#include "app/window_title.h"
#include "game/game.h"
#include "render/render.h"
#include "text/language.h"

namespace {

// The loop keeps its state in globals, so SetUp puts them back before each test. A test plays a
// frame in the order begin_frame, key events, steps; the latches for presses carry over between
// frames, which makes that order matter.
struct Loop : ::testing::Test {
    void SetUp() override {
        reset_loop();
        memcpy(high_scores, DEFAULT_HIGH_SCORES, sizeof high_scores);
        high_score_path[0] = 0;
        // With an empty path the language key writes nothing, so a test cannot change a real
        // settings file unless it sets a path itself.
        settings_path[0] = 0;
        launch_options = LaunchOptions{};
        main_window = nullptr;
        game_controller = nullptr;
        fullscreen = 0;
        set_language(LANGUAGE_FALLBACK);
    }
    void TearDown() override { settings_path[0] = 0; }

    // Calls handle_event directly instead of going through SDL's queue, so the key has taken
    // effect when this returns.
    static void key(SDL_Keycode k, bool down = true, bool repeat = false, uint16_t mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        handle_event(&e);
    }
    // Press and release with no step between them: held_bits is clear again afterwards, and only a
    // latch can carry the press to the next step.
    static void tap(SDL_Keycode k, uint16_t mod = KMOD_NONE) {
        key(k, true, false, mod);
        key(k, false, false, mod);
    }
    static void text(const char *t) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        snprintf(e.text.text, sizeof e.text.text, "%s", t);
        handle_event(&e);
    }
    // the rest of a frame once its events are in: steps for the elapsed time
    static int steps(double seconds = STEP_SECONDS) { return run_frame_steps(loop_input.held_bits, seconds); }
    // what the step just run handed to step_game (without a confirm press)
    static int last_action() {
        // Works out the action again from the bits of the latest step, so after a frame of several
        // steps the earlier ones cannot be seen here.
        return make_step_input(loop_input.step_bits, loop_input.previous_step_bits, 0).action;
    }
    static void playing() {
        start_game(0);
        app_state = APP_PLAYING;
    }
    // Sets the steps already spent in the phase. The next step adds one before the end is checked,
    // so 200 here is judged as 201.
    static void game_over_for(int32_t phase_steps) {
        playing();
        game.phase = PHASE_GAME_OVER;
        game.phase_steps = phase_steps;
    }
};

std::string read_file(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(Loop, BombTappedBetweenFramesReachesTheNextFramesFirstStep) {
    playing();
    begin_frame();
    tap(SDLK_SPACE);
    EXPECT_EQ(steps(0.005), 0);  // too soon for a step: the latch waits
    EXPECT_EQ(loop_input.pressed_latch, INPUT_BOMB);
    begin_frame();
    // The 0.005 s left from the frame before and this 0.015 s make 0.020 s, enough for one step
    // but not for two.
    EXPECT_EQ(steps(0.015), 1);
    // The key was released long before this step, so the bit can come only from the latch.
    EXPECT_EQ(loop_input.step_bits, INPUT_BOMB);
    EXPECT_EQ(last_action(), 1);
    EXPECT_EQ(loop_input.pressed_latch, 0);
    begin_frame();
    steps();
    // The latch was used up by the step before; if it were not, one tap would count as held for a
    // second step.
    EXPECT_EQ(loop_input.step_bits, 0);
}

TEST_F(Loop, HeldBombGivesOneActionPerPress) {
    playing();
    int actions = 0;
    begin_frame();
    key(SDLK_SPACE);
    for (int f = 0; f < 5; f++) {
        if (f > 0) begin_frame();
        key(SDLK_SPACE, true, true);  // key repeat sets nothing new
        steps();
        actions += last_action();
    }
    EXPECT_EQ(actions, 1);
    begin_frame();
    // Space and x share INPUT_BOMB, so the release needs a step of its own. Without a step in
    // which the bit is 0, pressing x would not be a new press.
    key(SDLK_SPACE, false);
    steps();
    begin_frame();
    key(SDLK_x);  // the second bomb key starts another action
    steps();
    EXPECT_EQ(last_action(), 1);
    // directions never make an edge
    begin_frame();
    key(SDLK_RIGHT);
    steps();
    EXPECT_EQ(last_action(), 0);
    // The direction fields carry the input bit itself, 1, 2, 4 or 8, while action is just 0 or 1
    // and is also set by a confirm press alone.
    EXPECT_EQ(make_step_input(INPUT_RIGHT | INPUT_UP, 0, 0).right, 1);
    EXPECT_EQ(make_step_input(INPUT_LEFT | INPUT_DOWN, 0, 0).left, 2);
    EXPECT_EQ(make_step_input(INPUT_UP, 0, 0).up, 4);
    EXPECT_EQ(make_step_input(INPUT_DOWN, 0, 0).down, 8);
    EXPECT_EQ(make_step_input(INPUT_BOMB_ALT, 0, 0).action, 1);
    EXPECT_EQ(make_step_input(0, 0, 1).action, 1);
}

TEST_F(Loop, ConfirmCountsOnlyForTheFramesFirstStep) {
    // 29 steps into the card: this frame's steps are its 30th, 31st and 32nd
    game_over_for(29);
    begin_frame();
    tap(SDLK_RETURN);
    // The first step is the 30th of the phase, where a confirm is still too early, and the 31st
    // and 32nd no longer see it. The extra 0.001 s keeps rounding from losing the third step.
    EXPECT_EQ(steps(3 * STEP_SECONDS + 0.001), 3);
    EXPECT_EQ(app_state, APP_PLAYING);
    EXPECT_EQ(game.phase_steps, 32);
    // the next frame's Enter is seen at step 33
    begin_frame();
    tap(SDLK_KP_ENTER);
    steps();
    EXPECT_EQ(app_state, APP_TITLE);  // 7000 and more beat no row
}

TEST_F(Loop, EnterInAFrameWithoutStepsWaitsForTheNextStep) {
    begin_frame();
    tap(SDLK_RETURN);
    // Too short for a step, so the Enter press has to outlive the next begin_frame. The 0.004 s
    // are kept as well and make 0.024 s with the following 0.02.
    EXPECT_EQ(steps(0.004), 0);
    EXPECT_EQ(app_state, APP_TITLE);
    begin_frame();
    EXPECT_EQ(steps(0.02), 1);
    EXPECT_EQ(app_state, APP_PLAYING);
    // consumed by that step: the following frames confirm nothing
    begin_frame();
    EXPECT_EQ(loop_input.confirm_pressed, 0);
}

TEST_F(Loop, AtMostFifteenStepsAFrame) {
    begin_frame();
    // Three seconds would be 180 steps, but only 15 are run.
    EXPECT_EQ(steps(3.0), MAX_STEPS_PER_FRAME);
    // The time beyond the limit is thrown away. If it were kept, the following frames would go on
    // catching up at 15 steps each.
    EXPECT_LT(loop_input.accumulator, STEP_SECONDS);
    EXPECT_EQ(ui_ticks, 15);
    begin_frame();
    EXPECT_EQ(steps(0.25), 15);
    begin_frame();
    EXPECT_EQ(steps(2.5 * STEP_SECONDS), 2);  // the half step is kept
    begin_frame();
    // The half step kept from the frame before and this half make one whole step.
    EXPECT_EQ(steps(0.5 * STEP_SECONDS), 1);
}

TEST_F(Loop, TitleStartsOnBombNotOnTheAlternativeBomb) {
    begin_frame();
    // Left shift and k both give INPUT_BOMB_ALT, which counts as an action in a game but must not
    // start one from the title.
    tap(SDLK_LSHIFT);
    tap(SDLK_k);
    steps();
    EXPECT_EQ(app_state, APP_TITLE);
    begin_frame();
    tap(SDLK_j);
    steps();
    EXPECT_EQ(app_state, APP_PLAYING);
    EXPECT_EQ(game.phase, PHASE_INTRO);
    EXPECT_EQ(paused, 0);
}

TEST_F(Loop, TitleStartsAtTheChosenLevelOnEnterOrControllerStart) {
    launch_options.start_level_index = 6;
    ControllerSample pad{};
    pad.buttons[SDL_CONTROLLER_BUTTON_START] = 1;
    begin_frame();
    // Start gives no bit of its own; controller_bits records it as a confirm press on the side,
    // and that is what starts the game in the next call.
    uint8_t bits = controller_bits(&pad);
    run_frame_steps(bits, STEP_SECONDS);
    EXPECT_EQ(app_state, APP_PLAYING);
    // Levels count from 0 inside the game, so this is the seventh level.
    EXPECT_EQ(game.level, 6);
    // Start held: no new confirm on the next poll
    begin_frame();
    // The same sample a second time is a button still held down, so the poll must compare it with
    // the one before.
    controller_bits(&pad);
    EXPECT_EQ(loop_input.confirm_pressed, 0);
}

TEST_F(Loop, NameEntryTakesLettersAsText) {
    app_state = APP_NAME_ENTRY;
    new_entry_rank = 3;
    const int lang = get_language();
    // Each of these keys does something elsewhere: steering, bombs, pause, music or language.
    // Together they are 11 letters, exactly as many as the name holds.
    const SDL_Keycode letters[] = {SDLK_w, SDLK_a, SDLK_s, SDLK_d, SDLK_j, SDLK_k,
                                   SDLK_x, SDLK_z, SDLK_p, SDLK_m, SDLK_l};
    begin_frame();
    for (SDL_Keycode k : letters) {
        // A typed letter arrives as a key press and then as text; here the press must do nothing
        // and the text must add the letter.
        key(k);
        const char typed[2] = {(char)k, 0};
        text(typed);
    }
    EXPECT_EQ(loop_input.held_bits, 0);
    EXPECT_EQ(loop_input.pressed_latch, 0);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(music_on, 1);
    EXPECT_EQ(get_language(), lang);
    EXPECT_STREQ(name_buffer, "wasdjkxzpml");
    // text outside name entry is not typed anywhere
    app_state = APP_TITLE;
    text("q");
    EXPECT_STREQ(name_buffer, "wasdjkxzpml");
}

TEST_F(Loop, NameHoldsElevenBytesAndBackspaceRemovesWholeCharacters) {
    app_state = APP_NAME_ENTRY;
    text("abcdefghij");
    text("\xC3\xB8");  // a 2-byte character does not fit in the last byte
    EXPECT_STREQ(name_buffer, "abcdefghij");
    // The refused character must leave the last byte free: k still fits as the eleventh, and l
    // does not.
    text("k");
    text("l");
    EXPECT_STREQ(name_buffer, "abcdefghijk");

    name_buffer[0] = 0;
    text("Bj\xC3\xB8");
    tap(SDLK_BACKSPACE);
    EXPECT_STREQ(name_buffer, "Bj");
    text("\xE2\x82\xAC");  // euro sign, 3 bytes
    tap(SDLK_BACKSPACE);
    EXPECT_STREQ(name_buffer, "Bj");
    // Three presses for two letters, so the last one meets an empty name and must leave it alone.
    tap(SDLK_BACKSPACE);
    tap(SDLK_BACKSPACE);
    tap(SDLK_BACKSPACE);
    EXPECT_STREQ(name_buffer, "");

    // only continuation bytes: nothing to cut at
    strcpy(name_buffer, "\x80\x81");
    name_backspace();
    EXPECT_STREQ(name_buffer, "\x80\x81");
}

// A game over ends by itself after more than 200 steps, or on a confirm after more than 30. In the
// finale a confirm needs more than 120 steps of the phase and more than 240 of the finale, so the
// rows with 120 and 240 each miss one condition. Flying and a lost life do not end here at all.
TEST(EndOfGame, Thresholds) {
    struct {
        int32_t phase, phase_steps, finale_steps;
        int confirm;
        bool over;
    } cases[] = {
        {PHASE_GAME_OVER, 200, 0, 0, false},  {PHASE_GAME_OVER, 201, 0, 0, true},
        {PHASE_GAME_OVER, 30, 0, 1, false},   {PHASE_GAME_OVER, 31, 0, 1, true},
        {PHASE_GAME_OVER, 31, 0, 0, false},   {PHASE_FINALE, 1800, 1800, 0, false},
        {PHASE_FINALE, 1801, 1801, 0, true},  {PHASE_FINALE, 120, 241, 1, false},
        {PHASE_FINALE, 121, 241, 1, true},    {PHASE_FINALE, 500, 240, 1, false},
        {PHASE_FINALE, 500, 500, 0, false},   {PHASE_FLYING, 5000, 0, 1, false},
        {PHASE_LIFE_LOST, 5000, 0, 1, false},
    };
    for (auto &c : cases) {
        game.phase = c.phase;
        game.phase_steps = c.phase_steps;
        game.finale_steps = c.finale_steps;
        EXPECT_EQ(game_finished(c.confirm), c.over)
            << "phase " << c.phase << " steps " << c.phase_steps << " finale " << c.finale_steps << " confirm "
            << c.confirm;
    }
}

TEST_F(Loop, RankingPutsTiesBelow) {
    // Ranks count from 0, with 7000 in row 0 and 700 in row 9. An equal score goes below: 4900
    // gets rank 4 and 4901 takes row 3. A score of 700 would come after the last row, so it gives
    // -1.
    struct {
        int32_t score;
        int rank;
    } cases[] = {{700, -1}, {701, 9}, {7000, 1}, {7001, 0}, {0, -1}, {4900, 4}, {4901, 3}};
    for (auto &c : cases) EXPECT_EQ(rank_new_score(c.score), c.rank) << c.score;
}

TEST_F(Loop, FinishedGameGoesToNameEntryOrTitle) {
    game_over_for(200);
    // One point above the last row is enough for name entry; the second half uses 700, a tie,
    // which leads to the title.
    game.score = 701;
    begin_frame();
    steps();
    EXPECT_EQ(app_state, APP_NAME_ENTRY);
    EXPECT_EQ(new_entry_rank, 9);
    EXPECT_STREQ(name_buffer, "");

    reset_loop();
    game_over_for(200);
    game.score = 700;
    // Set to an odd value so that the check at the end shows that going back to the title restarts
    // the counter.
    ui_ticks = 999;
    begin_frame();
    steps();
    EXPECT_EQ(app_state, APP_TITLE);
    EXPECT_EQ(new_entry_rank, -1);
    EXPECT_EQ(ui_ticks, 0);
}

TEST_F(Loop, EscapeInEveryState) {
    begin_frame();
    tap(SDLK_ESCAPE);
    // Escape asks to quit only on the title screen; in a game and in name entry it leads back to
    // the title, and quit_requested must stay 0.
    EXPECT_EQ(loop_input.quit_requested, 1);

    playing();
    game.score = 99999;  // would make the table, but leaving skips the ranking
    paused = 1;
    ui_ticks = 77;
    begin_frame();
    tap(SDLK_ESCAPE);
    EXPECT_EQ(app_state, APP_TITLE);
    EXPECT_EQ(loop_input.quit_requested, 0);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(ui_ticks, 0);
    EXPECT_EQ(high_scores[0].score, 7000);

    app_state = APP_NAME_ENTRY;
    new_entry_rank = 0;
    game.score = 8000;
    game.level = 3;
    strcpy(name_buffer, "Ida");
    // Leaving name entry with Escape still stores the name and score, and the title then begins at
    // tick 420 instead of 0.
    tap(SDLK_ESCAPE);
    EXPECT_EQ(app_state, APP_TITLE);
    EXPECT_EQ(ui_ticks, 420);
    EXPECT_STREQ(high_scores[0].name, "Ida");
    // game.level counts from 0, but the table holds the number the player sees, so 3 is stored as
    // 4.
    EXPECT_EQ(high_scores[0].level, 4);
    EXPECT_EQ(loop_input.quit_requested, 0);
}

TEST_F(Loop, PauseStopsTheGameButNotTheClock) {
    playing();
    begin_frame();
    tap(SDLK_p);
    EXPECT_EQ(paused, 1);
    int32_t before = game.phase_steps;
    // While paused the five steps still run and advance ui_ticks, but none of them reaches the
    // game.
    steps(5 * STEP_SECONDS + 0.001);
    EXPECT_EQ(game.phase_steps, before);
    EXPECT_EQ(ui_ticks, 5);
    tap(SDLK_p);
    steps();
    EXPECT_EQ(game.phase_steps, before + 1);
    // p does nothing on the title screen, m works there and in a game
    app_state = APP_TITLE;
    tap(SDLK_p);
    EXPECT_EQ(paused, 0);
    tap(SDLK_m);
    EXPECT_EQ(music_on, 0);
    app_state = APP_PLAYING;
    tap(SDLK_m);
    EXPECT_EQ(music_on, 1);
}

TEST_F(Loop, AltEnterTogglesFullscreenAndConfirmsNothing) {
    begin_frame();
    // No window exists here, so these checks follow the fullscreen flag alone. Both Alt keys and
    // both Enter keys have to work.
    key(SDLK_RETURN, true, false, KMOD_LALT);
    EXPECT_EQ(fullscreen, 1);
    key(SDLK_KP_ENTER, true, false, KMOD_RALT);
    EXPECT_EQ(fullscreen, 0);
    tap(SDLK_F11);
    EXPECT_EQ(fullscreen, 1);
    EXPECT_EQ(loop_input.confirm_pressed, 0);
    // A step is run to show that no confirm was left over that would start a game.
    steps();
    EXPECT_EQ(app_state, APP_TITLE);
    key(SDLK_RETURN, true, true);  // a repeat is no press
    EXPECT_EQ(loop_input.confirm_pressed, 0);
}

TEST_F(Loop, LanguageKeyCyclesBothWaysAndSavesTheCode) {
    // mkdtemp writes the finished name over the X's, so this has to be an array that can be
    // changed.
    char tmpl[] = "/tmp/pjok-lang-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    snprintf(settings_path, sizeof settings_path, "%s/indstillinger.txt", dir.c_str());
    {
        std::ofstream f(settings_path);
        // The second line is there to show that saving replaces the whole file and does not edit
        // it.
        f << "sprog en\nother line\n";
    }
    set_language(0);
    ui_ticks = 1000;
    tap(SDLK_l, KMOD_RSHIFT);
    EXPECT_EQ(get_language(), 31);
    EXPECT_EQ(read_file(settings_path), "sprog zh\n");
    // Changing the language moves ui_ticks down to a multiple of 480: 1000 becomes 960, and 479
    // becomes 0 below.
    EXPECT_EQ(ui_ticks, 960);
    ui_ticks = 479;
    tap(SDLK_l);
    EXPECT_EQ(get_language(), 0);
    EXPECT_EQ(read_file(settings_path), "sprog da\n");
    EXPECT_EQ(ui_ticks, 0);
    tap(SDLK_l, KMOD_LSHIFT);
    tap(SDLK_l, KMOD_LSHIFT);
    EXPECT_EQ(get_language(), 30);
    EXPECT_EQ(read_file(settings_path), "sprog ja\n");
    // the window title follows the language
    EXPECT_EQ(title_scroll_mode, -1);
    // Only the start is compared, with string 2 of the new language, because the title may go on
    // after it.
    EXPECT_EQ(strncmp(title_text, language_string(2), strlen(language_string(2))), 0);

    // only on the title screen
    app_state = APP_PLAYING;
    tap(SDLK_l);
    EXPECT_EQ(get_language(), 30);

    // no settings path: the language changes, nothing is written
    app_state = APP_TITLE;
    // The file has to go before rmdir at the end, which removes only an empty directory.
    unlink(settings_path);
    settings_path[0] = 0;
    tap(SDLK_l);
    EXPECT_EQ(get_language(), 31);
    rmdir(dir.c_str());
}

TEST_F(Loop, ControllerThresholds) {
    // The stick counts beyond 16000 in either direction, not at it. Negative y is up, as SDL
    // reports it.
    struct {
        int16_t x, y;
        uint8_t bits;
    } cases[] = {
        {16000, 0, 0},       {16001, 0, INPUT_RIGHT}, {-16000, 0, 0},     {-16001, 0, INPUT_LEFT},
        {0, -16000, 0},      {0, -16001, INPUT_UP},   {0, 16000, 0},      {0, 16001, INPUT_DOWN},
        {32767, -32768, INPUT_RIGHT | INPUT_UP},      {-32768, 32767, INPUT_LEFT | INPUT_DOWN},
    };
    for (auto &c : cases) {
        ControllerSample pad{};
        pad.axis_x = c.x;
        pad.axis_y = c.y;
        EXPECT_EQ(controller_bits(&pad), c.bits) << c.x << " " << c.y;
    }
    struct {
        int button;
        uint8_t bit;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, INPUT_BOMB},          {SDL_CONTROLLER_BUTTON_X, INPUT_BOMB},
        {SDL_CONTROLLER_BUTTON_B, INPUT_BOMB_ALT},      {SDL_CONTROLLER_BUTTON_Y, INPUT_BOMB_ALT},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, INPUT_UP},      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, INPUT_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, INPUT_LEFT},  {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, INPUT_RIGHT},
        {SDL_CONTROLLER_BUTTON_START, 0},               {SDL_CONTROLLER_BUTTON_BACK, 0},
    };
    for (auto &b : buttons) {
        ControllerSample pad{};
        pad.buttons[b.button] = 1;
        EXPECT_EQ(controller_bits(&pad), b.bit) << b.button;
    }
}

TEST_F(Loop, KeyboardBitsFollowTheKeys) {
    struct {
        SDL_Keycode key;
        uint8_t bit;
    } cases[] = {
        {SDLK_d, INPUT_RIGHT},   {SDLK_RIGHT, INPUT_RIGHT}, {SDLK_a, INPUT_LEFT},        {SDLK_LEFT, INPUT_LEFT},
        {SDLK_w, INPUT_UP},      {SDLK_UP, INPUT_UP},       {SDLK_s, INPUT_DOWN},        {SDLK_DOWN, INPUT_DOWN},
        {SDLK_k, INPUT_BOMB_ALT}, {SDLK_z, INPUT_BOMB_ALT}, {SDLK_LSHIFT, INPUT_BOMB_ALT}, {SDLK_SPACE, INPUT_BOMB},
        {SDLK_j, INPUT_BOMB},    {SDLK_x, INPUT_BOMB},      {SDLK_LCTRL, INPUT_BOMB},    {SDLK_RSHIFT, 0},
        {SDLK_RCTRL, 0},         {SDLK_q, 0},
    };
    for (auto &c : cases) {
        EXPECT_EQ(key_bit(c.key), c.bit) << SDL_GetKeyName(c.key);
        key(c.key);
        EXPECT_EQ(loop_input.held_bits, c.bit);
        key(c.key, false);
        EXPECT_EQ(loop_input.held_bits, 0);
        // No step runs here to use up the latch, so it is cleared by hand before the next key.
        loop_input.pressed_latch = 0;
    }
}

TEST(WindowScale, FromTheDesktopHeight) {
    // A fixed scale other than 0 wins over the height. Otherwise the limits lie at 1151 and 1592,
    // and 2160 shows that the scale stays at 2. A height of -1 gives the smallest scale.
    struct {
        int fixed, height;
        float scale;
    } cases[] = {{0, 1150, 1.0f}, {0, 1151, 1.4f}, {0, 1591, 1.4f}, {0, 1592, 2.0f}, {0, -1, 1.0f},
                 {3, 1080, 3.0f}, {0, 2160, 2.0f}};
    for (auto &c : cases) EXPECT_EQ(choose_window_scale(c.fixed, c.height), c.scale) << c.height;
    EXPECT_EQ((int)(1000.0f * 1.4f), 1400);
    // 736 times 1.4 is 1030.4, and the cast drops the fraction.
    EXPECT_EQ((int)(1.4f * 736.0f), 1030);
}

namespace {

// A virtual game controller, read through SDL's controller layer
struct VirtualPad : Loop {
    void SetUp() override {
        Loop::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override {
        // The controller must be closed before SDL_Quit shuts down the subsystem it belongs to,
        // and the pointer is cleared so that the next test does not find a dead one.
        if (game_controller) SDL_GameControllerClose(game_controller);
        game_controller = nullptr;
        SDL_Quit();
        Loop::TearDown();
    }
    static int attach(const char *name) {
        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Declares all of SDL's standard axes and buttons, so the tests can use the SDL_CONTROLLER
        // values as the numbers of the joystick's own buttons and axes.
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = name;
        return SDL_JoystickAttachVirtualEx(&d);
    }
    // Attaching a pad only makes SDL queue an event; game_controller changes when handle_event
    // gets it, so this must run after each attach or detach.
    static void poll_events() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle_event(&e);
    }
};

}  // namespace

TEST_F(VirtualPad, PluggedInLaterIsTakenUpAndASecondIsIgnored) {
    ASSERT_GE(attach("first pad"), 0);
    poll_events();
    ASSERT_NE(game_controller, nullptr);
    SDL_GameController *first = game_controller;
    ASSERT_GE(attach("second pad"), 0);
    poll_events();
    EXPECT_EQ(game_controller, first);

    SDL_Joystick *j = SDL_GameControllerGetJoystick(game_controller);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, 16001);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, -16000);
    // The values set above are seen by a read only after this update. The x axis is just past its
    // limit and the y axis exactly on it, so only the right direction counts.
    SDL_GameControllerUpdate();
    EXPECT_EQ(read_controller_bits(game_controller), INPUT_BOMB | INPUT_RIGHT);

    // Start starts a game from the title screen
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_START, 1);
    SDL_GameControllerUpdate();
    begin_frame();
    run_frame_steps(loop_input.held_bits | read_controller_bits(game_controller), STEP_SECONDS);
    EXPECT_EQ(app_state, APP_PLAYING);
}

// Unplugged, the open pad is let go of (a second one still plugged in takes
// over); plugged in again, it is taken up again.
TEST_F(VirtualPad, UnpluggedAndPluggedInAgainIsTakenUpAgain) {
    ASSERT_EQ(attach("first pad"), 0);  // device indices: they close up as pads go
    ASSERT_EQ(attach("second pad"), 1);
    poll_events();
    ASSERT_NE(game_controller, nullptr);
    EXPECT_STREQ(SDL_GameControllerName(game_controller), "first pad");

    ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0);
    poll_events();
    ASSERT_NE(game_controller, nullptr) << "the second pad takes over";
    EXPECT_STREQ(SDL_GameControllerName(game_controller), "second pad");

    // The second pad moved up to index 0 when the first one went, so the same index now removes
    // the other pad.
    ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0);
    poll_events();
    EXPECT_EQ(game_controller, nullptr);

    ASSERT_EQ(attach("first pad"), 0);
    poll_events();
    ASSERT_NE(game_controller, nullptr);
    EXPECT_STREQ(SDL_GameControllerName(game_controller), "first pad");
    // The joystick is fetched anew, since the one from before went away with its device.
    SDL_Joystick *j = SDL_GameControllerGetJoystick(game_controller);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_X, 1);
    SDL_GameControllerUpdate();
    EXPECT_EQ(read_controller_bits(game_controller), INPUT_BOMB);
}
