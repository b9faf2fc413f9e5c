// Autopilot decisions on small hand-built situations, its progress lines, and
// a whole bot run of the headless binary.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "bot/bot.h"
#include "tests/test_support.h"

namespace {

// Level 1: house 0 at x 200 (3 columns, 3 floors), house 1 at x 429 (4 x 4),
// pad at x 85. Window centres: house 0 at 242/298/354, house 1 at
// 471/527/583/639; window_y = 538 - 60 * floor.
void flying_level1(void) {
    start_game(0);
    game.phase = PHASE_FLYING;
    game.phase_steps = 1;  // no progress lines
    for (auto &house : game.fires)
        for (auto &column : house)
            for (auto &cell : column) cell = FireCell{};
    game.heli_landed = 0;
    game.landed_house = -1;
    game.heli_vx = 0.0f;
    game.heli_vy = 0.0f;
    game.heli_facing = 1;
}

// leaves person i as the only one still to be rescued
void only_person(int i) {
    for (int k = 0; k < game.person_count; k++)
        if (k != i) game.people[k].state = PERSON_RESCUED;
}

void nobody_left(void) {
    for (int k = 0; k < game.person_count; k++) game.people[k].state = PERSON_RESCUED;
}

void place_heli(float x, float y) {
    game.heli_x = x;
    game.heli_y = y;
}

void land_on_pad(void) {
    game.heli_x = (float)game.level_def->pad_x;
    game.heli_y = 551.0f;
    game.heli_landed = 1;
    game.landed_house = -1;
}

void burn(int house, int column, int floor, float intensity) {
    game.fires[house][column][floor] = FireCell{FIRE_BURNING, intensity};
}

StepInput decide(void) {
    StepInput in{7, 7, 7, 7, 7};  // must be cleared
    autopilot_step(&in);
    return in;
}

// the lines the decision leaves for the caller
std::string capture_decision(void) {
    game.events.line_count = 0;
    decide();
    std::string lines;
    for (int i = 0; i < game.events.line_count; i++) lines += game.events.lines[i];
    return lines;
}

}  // namespace

TEST(BotLevelCard, PressesActionEveryThirtySteps) {
    struct Case {
        int32_t phase, phase_steps, action;
    } cases[] = {
        {PHASE_INTRO, 0, 1},        {PHASE_INTRO, 1, 0},       {PHASE_INTRO, 29, 0},
        {PHASE_INTRO, 30, 1},       {PHASE_INTRO, 60, 1},      {PHASE_LIFE_LOST, 30, 0},
        {PHASE_LEVEL_WON, 0, 0},    {PHASE_GAME_OVER, 60, 0},  {PHASE_FINALE, 120, 0},
    };
    for (const Case &c : cases) {
        start_game(0);
        game.phase = c.phase;
        game.phase_steps = c.phase_steps;
        StepInput in = decide();
        EXPECT_EQ(in.action, c.action) << "phase " << c.phase << " step " << c.phase_steps;
        EXPECT_EQ(in.left | in.right | in.up | in.down, 0);
    }
}

TEST(BotLevelCard, FlyingStartsAfterTheSecondPress) {
    start_game(0);
    for (int i = 0; i < 31; i++) {
        EXPECT_EQ(game.phase, PHASE_INTRO) << "step " << i;
        StepInput in;
        autopilot_step(&in);
        step_game(&in);
    }
    EXPECT_EQ(game.phase, PHASE_FLYING);
}

// person 2 (house 1, column 1, floor 3) is on the ladder with the helicopter
// at its hover point (521, 289): holding still unless it must go home
TEST(BotBreakOff, FliesHomeEvenWithSomeoneOnTheLadder) {
    struct Case {
        const char *name;
        int32_t on_board;
        float fuel, heat;
        bool home;
    } cases[] = {
        {"room, fuel and cool", 3, 30.0f, 55.0f, false},
        {"four aboard", 4, 100.0f, 0.0f, true},
        {"fuel low", 0, 29.9f, 0.0f, true},
        {"too hot", 0, 100.0f, 55.1f, true},
    };
    for (const Case &c : cases) {
        flying_level1();
        game.people[2].state = PERSON_BOARDING;
        game.on_board = c.on_board;
        game.fuel = c.fuel;
        game.heat = c.heat;
        place_heli(521.0f, 289.0f);
        StepInput in = decide();
        if (c.home) {
            EXPECT_EQ(in.left, 1) << c.name;
            EXPECT_EQ(in.up, 1) << c.name;
        } else {
            EXPECT_EQ(in.left | in.right | in.up | in.down | in.action, 0) << c.name;
        }
    }
}

// person 0 moved up to house 0, column 1, floor 1 (298, 478); the helicopter
// is between the pad (85) and the person, so home is left and the person right
TEST(BotBreakOff, RefillsBeforeFacingFireWithoutWater) {
    struct Case {
        const char *name;
        int floor;
        float intensity;
        int32_t water;
        bool home;
    } cases[] = {
        {"no fire, no water", -1, 0.0f, 0, false},
        {"fire above, no water", 2, 0.5f, 0, true},
        {"fire above, one bomb", 2, 0.5f, 1, false},
        // flames 20.5 px below the spot: inside the 30-px corridor, not the 20-px one
        {"fire just below, no water", 0, 0.01f, 0, true},
        {"fire just below, one bomb", 0, 0.01f, 1, false},
    };
    for (const Case &c : cases) {
        flying_level1();
        only_person(0);
        game.people[0].floor = 1;
        game.water = c.water;
        place_heli(150.0f, 100.0f);
        if (c.floor >= 0) burn(0, 1, c.floor, c.intensity);
        StepInput in = decide();
        EXPECT_EQ(in.left, c.home ? 1 : 0) << c.name;
        EXPECT_EQ(in.right, c.home ? 0 : 1) << c.name;
    }
}

TEST(BotTarget, KeepsTheFirstBoardingPerson) {
    flying_level1();
    // person 0 on the ladder at 298; person 1 waits right under the helicopter
    game.people[0].state = PERSON_BOARDING;
    place_heli(348.0f, 469.0f);  // person 1's hover point
    StepInput in = decide();
    EXPECT_EQ(in.left, 1);

    // two on the ladder: the first one (298) wins over the second (527)
    flying_level1();
    game.people[0].state = PERSON_BOARDING;
    game.people[2].state = PERSON_BOARDING;
    place_heli(420.0f, 300.0f);
    in = decide();
    EXPECT_EQ(in.left, 1);
    EXPECT_EQ(in.right, 0);
}

TEST(BotTarget, AvoidsAPersonBehindFire) {
    flying_level1();
    game.people[2].state = PERSON_RESCUED;
    // person 0 (298) is nearer but burns below its window; person 1 (354) is clear
    burn(0, 0, 0, 0.5f);
    game.people[1].patience = game.people[0].patience;
    place_heli(320.0f, 60.0f);
    StepInput in = decide();
    EXPECT_EQ(in.right, 1);
    EXPECT_EQ(in.left, 0);
}

TEST(BotPad, StandsWhileReturnToPadHoldsIt) {
    struct Case {
        const char *name;
        bool target;
        int32_t on_board;
        float fuel, heat;
        int32_t water;
        int32_t up;
    } cases[] = {
        {"nobody left, passengers aboard", false, 2, 100.0f, 0.0f, 3, 0},
        {"four aboard", true, 4, 100.0f, 0.0f, 3, 0},
        {"too hot, tank not full", true, 0, 98.9f, 60.0f, 3, 0},
        {"too hot, water not full", true, 0, 100.0f, 60.0f, 2, 0},
        {"too hot, passenger aboard", true, 1, 100.0f, 60.0f, 3, 0},
        {"too hot, all serviced", true, 0, 99.0f, 60.0f, 3, 1},
        {"low fuel", true, 0, 29.0f, 0.0f, 3, 0},
        // the remaining passengers wait aboard while the bot goes for the next person
        {"target, three aboard", true, 3, 100.0f, 0.0f, 3, 1},
        {"nobody left, nobody aboard", false, 0, 50.0f, 0.0f, 1, 0},
    };
    for (const Case &c : cases) {
        flying_level1();
        if (c.target)
            only_person(2);
        else
            nobody_left();
        land_on_pad();
        game.on_board = c.on_board;
        game.fuel = c.fuel;
        game.heat = c.heat;
        game.water = c.water;
        StepInput in = decide();
        EXPECT_EQ(in.up, c.up) << c.name;
        EXPECT_EQ(in.left | in.right | in.down | in.action, 0) << c.name;
    }
}

TEST(BotPad, LiftsOffARoofToGoHome) {
    flying_level1();
    only_person(2);
    game.on_board = 4;
    place_heli(298.0f, 351.0f);
    game.heli_landed = 1;
    game.landed_house = 0;
    StepInput in = decide();
    EXPECT_EQ(in.up, 1);
    EXPECT_EQ(in.left, 1);
}

TEST(BotPad, ControlledDescentOntoThePad) {
    struct Case {
        float vy;
        int32_t up, down;
    } cases[] = {
        {1.7f, 1, 1},  // the descent's down stays set while up brakes
        {1.4f, 0, 1},
        {1.0f, 0, 1},
        {2.7f, 1, 0},
    };
    for (const Case &c : cases) {
        flying_level1();
        nobody_left();
        game.on_board = 2;
        place_heli(90.0f, 400.0f);
        game.heli_vy = c.vy;
        StepInput in = decide();
        EXPECT_EQ(in.up, c.up) << "vy " << c.vy;
        EXPECT_EQ(in.down, c.down) << "vy " << c.vy;
    }
}

TEST(BotPad, HoversHighWhenNobodyIsLeft) {
    flying_level1();
    nobody_left();
    place_heli(400.0f, 300.0f);
    StepInput in = decide();
    EXPECT_EQ(in.left, 1);
    EXPECT_EQ(in.up, 1);

    place_heli(85.0f, 50.0f);
    in = decide();
    EXPECT_EQ(in.left | in.right | in.up | in.down | in.action, 0);

    // standing anywhere, it stays
    place_heli(298.0f, 351.0f);
    game.heli_landed = 1;
    game.landed_house = 0;
    in = decide();
    EXPECT_EQ(in.left | in.right | in.up | in.down | in.action, 0);
}

// a fire above the helicopter (house 1, column 0, floor 2) makes the flight
// plan move sideways at the same height; far from the target it climbs anyway
TEST(BotTravel, ClimbsBeforeTravellingFar) {
    struct Case {
        int column;  // target in house 1, floor 3
        int32_t up;
    } cases[] = {
        {2, 0},  // hover x 577, 46 px away
        {3, 1},  // hover x 633, 102 px away
    };
    for (const Case &c : cases) {
        flying_level1();
        only_person(2);
        game.people[2].column = c.column;
        burn(1, 0, 2, 0.5f);
        place_heli(531.0f, 480.0f);
        StepInput in = decide();
        EXPECT_EQ(in.right, 1) << "column " << c.column;
        EXPECT_EQ(in.up, c.up) << "column " << c.column;
        EXPECT_EQ(in.down, 0) << "column " << c.column;
    }
}

TEST(BotTravel, ClimbsInPlaceWhenFireIsAhead) {
    flying_level1();
    only_person(2);  // hover point (521, 289)
    burn(0, 2, 0, 0.5f);  // x 354, flames 431..559
    game.water = 0;
    place_heli(300.0f, 480.0f);
    game.heli_vx = 0.5f;
    StepInput in = decide();
    EXPECT_EQ(in.up, 1);
    EXPECT_EQ(in.left, 1);  // steps back to pass it on the far side
    EXPECT_EQ(in.right, 0);
}

// person 2 (527, 358) in a burning window: flame top 296
TEST(BotBombing, DropsOnlyWhenAimedAndNoBombFalls) {
    struct Case {
        const char *name;
        float x, y, vx, wind;
        int busy_slot;
        int32_t action;
    } cases[] = {
        {"aimed", 527.0f, 200.0f, 0.0f, 0.0f, -1, 1},
        {"a bomb still falls", 527.0f, 200.0f, 0.0f, 0.0f, 3, 0},
        {"too fast", 527.0f, 200.0f, -1.4f, 0.0f, -1, 0},
        {"too low", 527.0f, 292.0f, 0.0f, 0.0f, -1, 0},
        {"just high enough", 527.0f, 291.9f, 0.0f, 0.0f, -1, 1},
        {"off by ten", 517.0f, 200.0f, 0.0f, 0.0f, -1, 0},
        // 158 px fall, about 35.6 steps of drift at 0.4 px: aim at 512.8
        {"upwind of the fire", 513.0f, 200.0f, 0.0f, 0.5f, -1, 1},
        {"over the fire in wind", 527.0f, 200.0f, 0.0f, 0.5f, -1, 0},
    };
    for (const Case &c : cases) {
        flying_level1();
        only_person(2);
        burn(1, 1, 3, 0.5f);
        place_heli(c.x, c.y);
        game.heli_vx = c.vx;
        game.wind = c.wind;
        if (c.busy_slot >= 0) game.bombs[c.busy_slot].active = 1;
        StepInput in = decide();
        EXPECT_EQ(in.action, c.action) << c.name;
    }
}

TEST(BotBombing, NeverHasTwoBombsInTheAir) {
    // a whole level-1 game: every release happens with no other bomb falling
    start_game(0);
    int releases = 0;
    for (int i = 0; i < 7200; i++) {
        StepInput in;
        autopilot_step(&in);
        int falling = 0;
        for (const auto &b : game.bombs) falling += b.active != 0;
        if (in.action && game.phase == PHASE_FLYING) {
            EXPECT_EQ(falling, 0) << "step " << i;
            releases++;
        }
        step_game(&in);
        falling = 0;
        for (const auto &b : game.bombs) falling += b.active != 0;
        EXPECT_LE(falling, 1) << "step " << i;
    }
    EXPECT_GT(releases, 0);
}

TEST(BotDiagnostics, LineFormats) {
    flying_level1();
    game.phase_steps = 240;
    place_heli(527.4f, 299.6f);
    game.heli_vx = -0.04f;
    game.heli_vy = 1.25f;
    game.water = 2;
    char buf[160];
    format_bot_target_line(buf, sizeof buf, 2);
    EXPECT_STREQ(buf, "t240 heli 527,300 v -0.0,1.2 mål 2 (527,358) tilst 0 vand 2\n");
    format_bot_bomb_line(buf, sizeof buf, 511.94f, 356.0f, 416.0f);
    EXPECT_STREQ(buf, "  sluk: heli 527,300 mål 512,356 top 416 vand 2\n");

    game.people[0].floor = -1;  // on the roof of house 0: 560 - 180 - 26
    game.people[0].state = PERSON_BOARDING;
    format_bot_target_line(buf, sizeof buf, 0);
    EXPECT_STREQ(buf, "t240 heli 527,300 v -0.0,1.2 mål 0 (298,354) tilst 1 vand 2\n");
}

TEST(BotDiagnostics, SaysOnlyWithBotChatterEvery120Steps) {
    flying_level1();
    only_person(2);
    burn(1, 1, 3, 0.5f);
    place_heli(527.0f, 200.0f);

    game.settings.bot_chatter = 1;
    game.phase_steps = 240;
    EXPECT_EQ(capture_decision(),
              "t240 heli 527,200 v 0.0,0.0 mål 2 (527,358) tilst 0 vand 3\n"
              "  sluk: heli 527,200 mål 527,236 top 296 vand 3\n");
    game.phase_steps = 241;
    EXPECT_EQ(capture_decision(), "");

    // on the ground nothing is printed, even on a 120th step
    land_on_pad();
    game.phase_steps = 120;
    EXPECT_EQ(capture_decision(), "");

    game.settings.bot_chatter = 0;
    place_heli(527.0f, 200.0f);
    game.heli_landed = 0;
    game.phase_steps = 240;
    EXPECT_EQ(capture_decision(), "");
}

TEST(BotRun, LevelOneForTwoMinutes) {
    const std::string dir = temp_dir("pjok-bot");
    GameRun r = run_game_in(dir, "--bane 1 --test 7200 --bot --ud .");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "tilstand 1, bane 6, point 5225, liv 4, ombord 2, reddet 0/2\n");
    // the run leaves its sound and the picture of its last step
    EXPECT_EQ(file_size(dir + "/lyd.raw"), 7200L * 1600);
    EXPECT_GT(file_size(dir + "/f07199.bmp"), 0L);
}
