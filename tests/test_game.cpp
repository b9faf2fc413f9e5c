// The simulation stage by stage, on small hand-made situations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "game/game.h"

namespace {

// Each direction field gets the masked bit itself, so a pressed direction is any nonzero value and
// not necessarily 1.
StepInput held(int bits, int action = 0) {
    return StepInput{bits & INPUT_LEFT, bits & INPUT_RIGHT, bits & INPUT_UP, bits & INPUT_DOWN, action};
}

// a level in flight with no fire, nobody in danger and a calm sky
struct Sim : ::testing::Test {
    // Every test therefore begins on level index 0, standing on the pad in the intro phase. Tests
    // that need another level call start_game again, which replaces this state.
    void SetUp() override {
        start_game(0);
    }
    // Skips the intro only. The helicopter stays landed until a test clears heli_landed or takes
    // off.
    void flying() { set_phase(PHASE_FLYING); }
    // in the air at (x, y) over a street without fire
    void fly_at(float x, float y) {
        // Speed and fuel are left as they were, so a test that wants a fall or an empty tank sets
        // them after this call.
        clear_fires();
        flying();
        game.heli_landed = 0;
        game.heli_x = x;
        game.heli_y = y;
    }
    // at the person's window with the ladder down to it, facing it, at speed vx
    void at_ladder(const Person &p, float vx = 0.0f) {
        // The person must be at a window, since a person on a roof has floor -1. The phase and the
        // fires are not touched here, so callers clear the fires and start flying first.
        const HouseDef &h = game.level_def->houses[p.house];
        game.heli_landed = 0;
        game.heli_facing = 1;
        game.heli_x = window_x(h, p.column) - 6.0f;
        game.heli_y = window_y(p.floor) - 75.0f;
        game.heli_vx = vx;
        game.heli_vy = 0.0f;
    }
    void clear_fires() {
        for (auto &h : game.fires)
            for (auto &c : h)
                for (auto &cell : c) cell = FireCell{};
    }
    // The same input goes into every repeat, so an action given with times 20 is held for 20
    // steps, not pressed once.
    void step(int bits = 0, int action = 0, int times = 1) {
        StepInput in = held(bits, action);
        for (int i = 0; i < times; i++) step_game(&in);
    }
    int draws_between(void (*fn)()) {
        uint32_t before = rng_state;
        fn();
        uint32_t after = rng_state;
        uint32_t s = before;
        for (int n = 0; n < 10000; n++) {
            if (s == after) return n;
            s = s * 1103515245u + 12345u;
        }
        return -1;
    }
    // Replays the generator from one state until it meets the other, and the steps needed are the
    // draws taken. This constant pair visits all 2^32 states before repeating, so the first match
    // is the true count as long as it is below the limit. Equal states give 0, and -1 means the
    // target was not reached. The formula has to match the game's generator, or every draw count
    // in these tests breaks.
    static int count_draws(uint32_t from, uint32_t to) {
        for (int n = 0; n < 100000; n++) {
            if (from == to) return n;
            from = from * 1103515245u + 12345u;
        }
        return -1;
    }
};

}  // namespace

TEST_F(Sim, StartGameSeedsAndDrawsFourTimes) {
    // SetUp has already started the game, so the state seen here is the seed 1972 advanced by
    // whatever the start drew.
    EXPECT_EQ(count_draws(1972u, rng_state), 4);
    EXPECT_EQ(game.phase, PHASE_INTRO);
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(game.heli_y, 543.0f);
    EXPECT_EQ(game.water, 3);
    EXPECT_EQ(game.fuel, 100.0f);
}

TEST_F(Sim, StartPositionFacesTheHouses) {
    // Level numbers count from 0, so 49 is the fiftieth city. A start at the left (85) faces right
    // (1), and one at the right (875) faces left (-1).
    struct {
        int level;
        float x;
        int facing;
    } cases[] = {{3, 875.0f, -1}, {2, 85.0f, 1}, {47, 875.0f, -1}, {49, 85.0f, 1}};
    for (auto &c : cases) {
        start_game(c.level);
        EXPECT_EQ(game.heli_x, c.x) << c.level;
        EXPECT_EQ(game.heli_facing, c.facing) << c.level;
    }
}

TEST_F(Sim, EarlyLevelsLightOnlyTheirFirstFire) {
    // Indices 6 and 7 sit on either side of the boundary: 6 still lights one window, while 7
    // lights the full count from its table row.
    start_game(6);
    int burning = 0;
    for (auto &h : game.fires)
        for (auto &c : h)
            for (auto &cell : c) burning += cell.state == FIRE_BURNING;
    EXPECT_EQ(burning, 1);
    start_game(7);
    burning = 0;
    for (auto &h : game.fires)
        for (auto &c : h)
            for (auto &cell : c) burning += cell.state == FIRE_BURNING;
    EXPECT_EQ(burning, LEVEL_TABLE[7].fire_count);
}

TEST_F(Sim, RetryDrawsNewPatienceButKeepsTheLayout) {
    float first = game.people[0].patience;
    float clock = game.wind_clock;
    // Setting up again does not reseed, so the generator runs on and the patience and wind clock
    // come out different, while the people's places come from the table.
    setup_level();
    EXPECT_NE(game.people[0].patience, first);
    EXPECT_NE(game.wind_clock, clock);
    EXPECT_EQ(game.people[0].house, LEVEL_TABLE[0].people[0].house);
    // The spread is a fifth either way around 1980, which gives 1584 to 2376 steps.
    for (int i = 0; i < game.person_count; i++) {
        EXPECT_GE(game.people[i].patience, 0.8f * 1980.0f);
        EXPECT_LE(game.people[i].patience, 1.2f * 1980.0f);
    }
}

TEST_F(Sim, IntroEndsOnActionFromStep21OrAfter120) {
    // The action is held from the first step and still ends the intro on step 21, so no fresh
    // press is needed. Without it, 120 steps pass and the 121st starts the flight.
    step(0, 1, 20);
    EXPECT_EQ(game.phase, PHASE_INTRO);
    step(0, 1);
    EXPECT_EQ(game.phase, PHASE_FLYING);
    start_game(0);
    step(0, 0, 120);
    EXPECT_EQ(game.phase, PHASE_INTRO);
    step();
    EXPECT_EQ(game.phase, PHASE_FLYING);
}

TEST_F(Sim, TakeOffKickReplacesTheSmoothedClimb) {
    flying();
    step(INPUT_UP);
    EXPECT_EQ(game.heli_landed, 0);
    // The climb speed is exactly -1, not a smoothed fraction of the target, and it already moves
    // the helicopter in the same step, from 543 to 542.
    EXPECT_EQ(game.heli_vy, -1.0f);
    EXPECT_EQ(game.heli_y, 542.0f);
}

TEST_F(Sim, UpAndDownTogetherSinkSlowly) {
    flying();
    game.heli_landed = 0;
    game.heli_y = 300.0f;
    game.heli_x = 120.0f;
    step(INPUT_UP | INPUT_DOWN);
    // The two keys' targets add up to 0.2 downwards, and one step closes 0.08 of the gap from
    // rest, which gives 0.016. Positive speed is down.
    EXPECT_EQ(game.heli_vy, (2.8f - 2.6f) * 0.08f);
}

// Coming down onto the ground ever faster (or ever faster sideways), the
// touchdowns land up to one speed and crash from the next on, and the
// crashes are the touchdowns faster than 2.4 down or 2.8 sideways.
TEST_F(Sim, TouchdownSpeedsDecideBetweenLandingAndCrash) {
    for (int sideways = 0; sideways < 2; sideways++) {
        int first_crash = -1;
        float crash_speed = 0.0f;
        // The downward sweep runs from 2.5 to 2.9 and the sideways one from 2.7 to 3.1, in steps
        // of 0.001. The flight step changes the speed before the touchdown is judged, so a start
        // at 2.5 still has to land although the limit is 2.4.
        for (int k = 0; k <= 400; k++) {
            start_game(0);
            clear_fires();
            flying();
            game.heli_landed = 0;
            game.heli_x = 120.0f;  // open ground
            // Half a pixel above the resting height of 551, so a single flight step reaches the
            // ground.
            game.heli_y = 550.5f;
            float speed = (sideways ? 2.7f : 2.5f) + 0.001f * (float)k;
            game.heli_vx = sideways ? speed : 0.0f;
            // The sideways runs come down gently at 1.0, so only the sideways speed can cause
            // their crash.
            game.heli_vy = sideways ? 1.0f : speed;
            StepInput in = held(0);
            update_flight(&in);
            bool crashed = game.phase == PHASE_LIFE_LOST;
            if (!crashed) {
                ASSERT_EQ(game.heli_landed, 1) << k;
                EXPECT_EQ(first_crash, -1) << "a slower touchdown than one that crashed lands: " << speed;
            } else if (first_crash < 0) {
                first_crash = k;
                crash_speed = sideways ? fabsf(game.heli_vx) : game.heli_vy;  // the touchdown's speed stays
            }
        }
        // Above 0 means two things: the slowest try landed, and some later one crashed.
        ASSERT_GT(first_crash, 0) << sideways;
        const float limit = sideways ? 2.8f : 2.4f;
        EXPECT_GT(crash_speed, limit);
        // Neighbouring tries differ by about 0.001, so the first crash can pass the limit only by
        // about that much. The 0.002 leaves room for rounding.
        EXPECT_LT(crash_speed, limit + 0.002f) << "the edge lies at " << limit;
    }
}

TEST_F(Sim, SoftTouchdownEndsAtGroundLevel) {
    fly_at(120.0f, 545.0f);
    game.heli_vy = 1.0f;
    // The cap keeps a helicopter that never lands from hanging the test. The later checks then
    // fail instead.
    for (int i = 0; i < 200 && !game.heli_landed; i++) step(0);
    EXPECT_EQ(game.heli_landed, 1);
    // Open ground is 8 lower than the pad's 543, and landed_house is -1 when no roof is
    // underneath.
    EXPECT_EQ(game.heli_y, 551.0f);
    EXPECT_EQ(game.landed_house, -1);
}

TEST_F(Sim, HoldingDownSinksPastARoofAndReleasingLandsOnIt) {
    clear_fires();
    flying();
    const HouseDef &h = game.level_def->houses[0];
    game.heli_landed = 0;
    game.heli_x = (float)(h.x + 60);
    game.heli_y = roof_y(h) - 40.0f;
    for (int i = 0; i < 40; i++) step(INPUT_DOWN);
    // A helicopter standing on a roof has heli_y 29 above the roof line, so heli_y + 29 is the
    // height that meets the roof.
    EXPECT_GT(game.heli_y + 29.0f, roof_y(h)) << "sank past the roof";
    EXPECT_EQ(game.heli_landed, 0);

    start_game(0);
    // This starts 6 above the standing height, with no key held, so the same roof that was passed
    // before now catches the helicopter.
    fly_at((float)(h.x + 60), roof_y(h) - 35.0f);
    game.heli_vy = 1.0f;
    for (int i = 0; i < 200 && !game.heli_landed; i++) step(0);
    EXPECT_EQ(game.heli_landed, 1);
    EXPECT_EQ(game.landed_house, 0);
    EXPECT_EQ(game.heli_y, roof_y(h) - 29.0f);
}

TEST_F(Sim, RightEdgeClampsAndStopsTheHelicopter) {
    fly_at(905.0f, 200.0f);
    for (int i = 0; i < 30; i++) {
        // The key stays down after the edge is reached, so the speed has to be cleared again on
        // each step at the edge, not just once.
        step(INPUT_RIGHT);
        EXPECT_LE(game.heli_x, 910.0f);
    }
    EXPECT_EQ(game.heli_x, 910.0f);
    EXPECT_EQ(game.heli_vx, 0.0f);
}

TEST_F(Sim, EmptyTankFallsAndNeverBurnsMore) {
    fly_at(120.0f, 300.0f);
    game.fuel = 0.0f;
    step(INPUT_UP | INPUT_RIGHT);
    EXPECT_EQ(game.fuel, 0.0f);
    // Up is held and the helicopter still sinks: without fuel the key gives no lift.
    EXPECT_GT(game.heli_vy, 0.0f);
    for (int i = 0; i < 300 && game.phase == PHASE_FLYING; i++) step(INPUT_UP);
    EXPECT_EQ(game.phase, PHASE_LIFE_LOST) << "the ground always crashes a falling helicopter";
}

// Standing (off the pad) costs 4 units of fuel in 1000 steps, hovering 11,
// and moving costs more the faster it goes; a full tank hovers about 9000 steps.
TEST_F(Sim, FuelLastsLongestOnTheGroundAndShortestAtSpeed) {
    auto burn = [&](bool airborne, float vx, float vy) {
        start_game(0);
        clear_fires();
        flying();
        game.heli_x = 300.0f;  // off the pad, which would refuel
        game.heli_landed = airborne ? 0 : 1;
        game.heli_y = airborne ? 300.0f : game.heli_y;
        game.fuel = 50.0f;
        // Position and speed are set again before every step. Otherwise smoothing would change the
        // speed and the helicopter would drift to the ground or the edge, and the burn would not
        // belong to one steady state.
        for (int i = 0; i < 1000; i++) {
            game.heli_x = 300.0f;
            game.heli_y = airborne ? 300.0f : game.heli_y;
            game.heli_vx = vx;
            game.heli_vy = vy;
            StepInput in = held(0);
            update_flight(&in);
        }
        return 50.0f - game.fuel;
    };
    const float standing = burn(false, 0.0f, 0.0f), hovering = burn(true, 0.0f, 0.0f);
    EXPECT_NEAR(standing, 4.0f, 0.01f);
    EXPECT_NEAR(hovering, 11.0f, 0.01f);
    // 11 units in 1000 steps is 0.011 a step, and 100 / 0.011 is about 9091 steps.
    EXPECT_NEAR(100.0f / (hovering / 1000.0f), 9091.0f, 10.0f);
    EXPECT_GT(burn(true, 1.0f, 0.0f), hovering);
    EXPECT_GT(burn(true, 3.0f, 0.0f), burn(true, 1.0f, 0.0f));
    EXPECT_GT(burn(true, 0.0f, -2.0f), hovering) << "climbing costs as moving does";
}

TEST_F(Sim, NoFireMeansNoSpreadDraws) {
    clear_fires();
    // With the counter at 1, the next update runs a spread round. With nothing burning it takes no
    // random number, yet the counter is still reloaded with the level's period.
    game.spread_steps = 1;
    uint32_t before = rng_state;
    update_fires();
    EXPECT_EQ(rng_state, before);
    EXPECT_EQ(game.spread_steps, game.level_def->spread_period);
}

TEST_F(Sim, TopFloorSourceWithSixFailedTriesUsesSevenDraws) {
    clear_fires();
    // one grown fire in the top-right corner of house 0, with every neighbour already burnt out
    const HouseDef &h = game.level_def->houses[0];
    // In this corner only the left and lower neighbours exist. Both are burnt out and cannot
    // catch, so every try has to fail, while 0.9 is grown enough to make the fire a source.
    int c = h.columns - 1, f = h.floors - 1;
    game.fires[0][c][f] = FireCell{FIRE_BURNING, 0.9f};
    game.fires[0][c - 1][f] = FireCell{FIRE_OUT, 0.0f};
    game.fires[0][c][f - 1] = FireCell{FIRE_OUT, 0.0f};
    game.spread_steps = 1;
    uint32_t before = rng_state;
    update_fires();
    // the per-window draws of the stage: one smoke roll, maybe five more for the smoke itself
    uint32_t s = before * 1103515245u + 12345u;
    // The smoke roll is the first draw of the update, so it can be foretold from the state before.
    // The total is then 1 + 7 = 8 draws without smoke, or 6 + 7 = 13 with it.
    int window_draws = (s >> 16) % 5 == 0 ? 6 : 1;
    EXPECT_EQ(count_draws(before, rng_state), window_draws + 7);
    int burning = 0;
    for (auto &hh : game.fires)
        for (auto &cc : hh)
            for (auto &cell : cc) burning += cell.state == FIRE_BURNING;
    EXPECT_EQ(burning, 1);
}

// A fire spreads only once it has grown past 0.6: from 0.1 that takes 334
// steps of growth, and until then no other window catches, however often
// the spread comes round.
TEST_F(Sim, FreshFireIsNoSourceUntilGrown) {
    clear_fires();
    game.fires[0][0][0] = FireCell{FIRE_BURNING, 0.1f};
    auto burning = [] {
        int n = 0;
        for (auto &h : game.fires)
            for (auto &c : h)
                for (auto &cell : c) n += cell.state == FIRE_BURNING;
        return n;
    };
    int spread_at = -1;
    for (int i = 0; i < 400 && spread_at < 0; i++) {
        // Forces a spread round on every call, so only the fire's growth decides when it spreads,
        // not the level's period.
        game.spread_steps = 1;
        update_fires();
        if (burning() > 1) spread_at = i;
        if (spread_at < 0) {
            // Allows one failed round after growing: 0.1 + 334 * 0.0015 is 0.601, which passes,
            // but the next step's 0.6025 without a spread does not.
            ASSERT_LE(game.fires[0][0][0].intensity, 0.6f + 0.0015f) << "grown yet not spread";
        }
    }
    ASSERT_GE(spread_at, 0) << "the grown fire never spread";
    EXPECT_GT(game.fires[0][0][0].intensity, 0.6f);
    // The index counts from 0, so 333 is the 334th call, the first with the intensity above 0.6.
    EXPECT_GE(spread_at, 333);
    EXPECT_LE(spread_at, 340) << "a grown fire with free neighbours spreads within a few tries";
}

TEST_F(Sim, HeatFromFlamesAndEmbers) {
    fly_at(100.0f, 300.0f);
    for (int k = 0; k < 2; k++) {
        Particle &p = game.particles[k];
        p = Particle{110.0f, 300.0f, 0.0f, 0.0f, 8.0f, 10.0f, 140.0f, PARTICLE_EMBER};
    }
    update_heat();
    // Each of the two embers adds 22, and the cooling of 0.35 comes off in the same call. An ember
    // that hits is used up, so it cannot heat twice.
    EXPECT_EQ(game.heat, 44.0f - 0.35f);
    EXPECT_EQ(game.particles[0].life, 0.0f);

    // touching edges do not count; one pixel of overlap does
    const HouseDef &h = game.level_def->houses[0];
    game.heat = 0.0f;
    game.fires[0][0][0] = FireCell{FIRE_BURNING, 1.0f};
    game.heli_facing = 1;
    game.heli_y = 500.0f;
    // The flame reaches 22 to the left of the window's centre and the helicopter 51 ahead when
    // facing right, so here the two edges just meet.
    game.heli_x = window_x(h, 0) - 22.0f - 51.0f;
    update_heat();
    EXPECT_EQ(game.heat, 0.0f);
    game.heli_x += 1.0f;
    update_heat();
    EXPECT_EQ(game.heat, 1.3f);
    // 99 + 1.3 is cut to 100, and reaching 100 costs the life. There is no cooling while in a
    // flame: with 0.35 taken off, the heat would stop at 99.95.
    game.heat = 99.0f;
    update_heat();
    EXPECT_EQ(game.heat, 100.0f);
    EXPECT_EQ(game.phase, PHASE_LIFE_LOST);
}

TEST_F(Sim, PatienceDrainsFasterNearFire) {
    clear_fires();
    flying();
    game.heli_landed = 1;
    Person &p = game.people[0];  // house 0, column 1, floor 0
    // A fire in the person's own window triples the drain and one beside it on the same floor adds
    // half. One directly above changes nothing. The last row, with column -1, has no fire at all.
    struct {
        int column, floor;
        float rate;
    } cases[] = {{1, 0, 3.0f}, {0, 0, 1.5f}, {2, 0, 1.5f}, {1, 1, 1.0f}, {-1, -1, 1.0f}};
    for (auto &c : cases) {
        clear_fires();
        if (c.column >= 0) game.fires[0][c.column][c.floor] = FireCell{FIRE_BURNING, 0.5f};
        p.state = PERSON_WAITING;
        p.patience = 1000.0f;
        update_people();
        EXPECT_EQ(p.patience, 1000.0f - c.rate) << c.column << "," << c.floor;
    }
}

TEST_F(Sim, LadderPickupNeedsASlowHoverAndAFreeSeat) {
    clear_fires();
    flying();
    Person &p = game.people[2];  // house 1, column 1, floor 3
    auto place = [&](float vx) {
        at_ladder(p, vx);
        p.state = PERSON_WAITING;
    };
    // The speed limit of 1.6 is exclusive: 1.59 still picks up, 1.6 does not. place() sets the
    // person waiting again, because the case before may have started the climb.
    place(1.59f);
    update_people();
    EXPECT_EQ(p.state, PERSON_BOARDING);
    place(1.6f);
    update_people();
    EXPECT_EQ(p.state, PERSON_WAITING);
    place(0.0f);
    game.on_board = 4;
    update_people();
    EXPECT_EQ(p.state, PERSON_WAITING) << "no seat";
}

TEST_F(Sim, FullCabinKeepsThePersonOnTheLadder) {
    clear_fires();
    flying();
    Person &p = game.people[2];
    at_ladder(p);
    p.state = PERSON_BOARDING;
    p.climb = 0.99f;
    game.on_board = 4;
    update_people();
    EXPECT_EQ(p.state, PERSON_BOARDING);
    // The climb is not held at 1, so a person kept out by a full cabin boards on the first update
    // after a seat is free. The new passenger takes the slot at the old count, here 3, and the 50
    // points come at boarding.
    EXPECT_GT(p.climb, 1.0f);
    game.on_board = 3;
    update_people();
    EXPECT_EQ(p.state, PERSON_ON_BOARD);
    EXPECT_EQ(game.passengers[3], 2);
    EXPECT_EQ(game.score, 50);
}

TEST_F(Sim, RoofPickupBoardsAtSevenTenthsIn14Steps) {
    start_game(5);  // level 6 has a person on the roof of house 0
    clear_fires();
    flying();
    int idx = 3;
    Person &p = game.people[idx];
    ASSERT_EQ(p.floor, -1);
    const HouseDef &h = game.level_def->houses[p.house];
    game.heli_landed = 1;
    game.landed_house = p.house;
    game.heli_x = window_x(h, p.column) + 60.0f;
    game.heli_y = roof_y(h) - 29.0f;
    int steps = 0;
    // The first update only starts the boarding, at 0.7 instead of from the bottom. The 14 steps
    // counted below are the ones that climb the remaining 0.3.
    update_people();
    EXPECT_EQ(p.state, PERSON_BOARDING);
    EXPECT_EQ(p.climb, 0.7f);
    while (p.state == PERSON_BOARDING && steps < 100) {
        update_people();
        steps++;
    }
    EXPECT_EQ(steps, 14);
    EXPECT_EQ(p.state, PERSON_ON_BOARD);
    // people at the windows of that house are not picked up while standing
    for (int i = 0; i < game.person_count; i++)
        if (i != idx && game.people[i].house == p.house) {
            EXPECT_EQ(game.people[i].state, PERSON_WAITING);
        }
}

TEST_F(Sim, UnloadingThreeTakes66StepsInReverseOrder) {
    clear_fires();
    flying();
    for (int k = 0; k < 3; k++) {
        game.people[k].state = PERSON_ON_BOARD;
        game.passengers[k] = k;
    }
    game.on_board = 3;
    int steps = 0;
    int order[3], n = 0;
    while (game.on_board > 0 && steps < 200) {
        int before = game.on_board;
        service_pad();
        steps++;
        // The count has already dropped, so it now points at the slot just emptied, which still
        // holds the person's index. The last to board is the first to leave.
        if (game.on_board < before) order[n++] = game.passengers[game.on_board];
    }
    // 22 steps for each passenger, and 100 points each.
    EXPECT_EQ(steps, 66);
    EXPECT_EQ(order[0], 2);
    EXPECT_EQ(order[1], 1);
    EXPECT_EQ(order[2], 0);
    EXPECT_EQ(game.rescued, 3);
    EXPECT_EQ(game.score, 300);
}

TEST_F(Sim, BombsNeedFlightWaterAndAFreeSlot) {
    clear_fires();
    flying();
    StepInput press = held(0, 1);
    release_bomb(&press);
    EXPECT_EQ(game.water, 3) << "no bombs while standing";
    game.heli_landed = 0;
    game.heli_vy = -2.0f;
    release_bomb(&press);
    EXPECT_EQ(game.water, 2);
    EXPECT_EQ(game.bombs[0].vy, 0.0f) << "a climbing helicopter drops from rest";
    // All six slots are now taken. The search for a slot has to come before the water is used, or
    // a refused drop would still cost a load.
    for (int k = 1; k < MAX_BOMBS; k++) game.bombs[k].active = 1;
    release_bomb(&press);
    EXPECT_EQ(game.water, 2) << "a seventh bomb keeps the water";
}

TEST_F(Sim, BombPutsOutTheFirstBurningWindowAndScores) {
    clear_fires();
    const HouseDef &h = game.level_def->houses[0];
    game.fires[0][0][0] = FireCell{FIRE_BURNING, 1.0f};
    game.fires[0][0][1] = FireCell{FIRE_BURNING, 1.0f};
    // inside the hit boxes of floors 0 and 1 at once: the lower floor is visited first
    game.bombs[0] = WaterBomb{window_x(h, 0), floor_base_y(0) - 70.0f - 0.25f, 0.0f, 1};
    // One bomb puts out one window and is spent, so the fire on floor 1 survives although the bomb
    // overlaps it too.
    update_effects();
    EXPECT_EQ(game.fires[0][0][0].state, FIRE_OUT);
    EXPECT_EQ(game.fires[0][0][1].state, FIRE_BURNING);
    EXPECT_EQ(game.score, 25);
    EXPECT_EQ(game.popups[0].points, 25);
    EXPECT_EQ(game.bombs[0].active, 0);
}

TEST_F(Sim, FullParticlePoolStillTakesTheDraws) {
    clear_fires();
    const HouseDef &h = game.level_def->houses[0];
    game.fires[0][0][0] = FireCell{FIRE_BURNING, 1.0f};
    // A life of 1000 keeps every slot busy through the update, so none of the splash can find a
    // place.
    for (auto &p : game.particles) p = Particle{0, 0, 0, 0, 1, 1000.0f, 1000.0f, PARTICLE_SMOKE};
    game.bombs[0] = WaterBomb{window_x(h, 0), floor_base_y(0) - 30.0f, 0.0f, 1};
    uint32_t before = rng_state;
    update_effects();
    EXPECT_EQ(game.fires[0][0][0].state, FIRE_OUT);
    // The 38 draws are taken even when no particle can be stored. If they depended on free slots,
    // a full pool would shift every later random event.
    EXPECT_EQ(count_draws(before, rng_state), 16 * 2 + 6);
}

TEST_F(Sim, WinningBonusAndFailure) {
    // Fuel is cut to whole units and then doubled: 50.5 gives 100, and 37.9 gives 74. The other
    // 300 in the first row come with a full rescue, with nobody left to the brigade. One rescued
    // out of three fails the level and pays nothing.
    struct {
        int rescued;
        int brigade;
        float fuel;
        int phase;
        int bonus;
    } cases[] = {
        {3, 0, 37.9f, PHASE_LEVEL_WON, 374},
        {2, 1, 50.5f, PHASE_LEVEL_WON, 100},
        {1, 2, 80.0f, PHASE_LIFE_LOST, 0},
    };
    for (auto &c : cases) {
        start_game(0);
        flying();
        // check_level_end is called directly, so the people's states and the rescued count have to
        // be set to agree by hand.
        for (int i = 0; i < 3; i++) game.people[i].state = i < c.rescued ? PERSON_RESCUED : PERSON_BRIGADE;
        game.rescued = c.rescued;
        game.fuel = c.fuel;
        check_level_end();
        EXPECT_EQ(game.phase, c.phase);
        EXPECT_EQ(game.bonus, c.bonus);
        if (c.phase == PHASE_LIFE_LOST) {
            EXPECT_EQ(game.level_failed, 1);
            EXPECT_EQ(game.lives, 2);
        }
    }
}

TEST_F(Sim, LevelWaitsForPassengersAboard) {
    flying();
    for (int i = 0; i < 3; i++) game.people[i].state = PERSON_BRIGADE;
    // The other two are settled, but one aboard can still be rescued, so the level must not be
    // decided yet.
    game.people[0].state = PERSON_ON_BOARD;
    game.on_board = 1;
    check_level_end();
    EXPECT_EQ(game.phase, PHASE_FLYING);
}

TEST_F(Sim, CrashSavesPassengersAndSendsClimbersBack) {
    flying();
    game.people[0].state = PERSON_ON_BOARD;
    game.people[1].state = PERSON_ON_BOARD;
    game.passengers[0] = 0;
    game.passengers[1] = 1;
    game.on_board = 2;
    game.people[2].state = PERSON_BOARDING;
    crash_helicopter();
    EXPECT_EQ(game.phase, PHASE_LIFE_LOST);
    // Those aboard count as rescued but bring no points, unlike an unloading at the pad. The one
    // on the ladder goes back to waiting.
    EXPECT_EQ(game.rescued, 2);
    EXPECT_EQ(game.on_board, 0);
    EXPECT_EQ(game.people[2].state, PERSON_WAITING);
    EXPECT_EQ(game.score, 0);
    crash_helicopter();
    EXPECT_EQ(game.lives, 2) << "a second crash in the pause does nothing";
}

TEST_F(Sim, LastLifeEndsInGameOverAfter171Steps) {
    flying();
    game.lives = 1;
    crash_helicopter();
    // The pause lasts through step 170 and ends on step 171, both here and when lives are left.
    step(0, 0, 170);
    EXPECT_EQ(game.phase, PHASE_LIFE_LOST);
    step();
    EXPECT_EQ(game.phase, PHASE_GAME_OVER);
    int score = game.score;
    step(INPUT_RIGHT, 1, 50);
    // The counter starts again at 0 with the new phase and runs on, while keys and action no
    // longer change the score.
    EXPECT_EQ(game.phase_steps, 50);
    EXPECT_EQ(game.score, score);
}

TEST_F(Sim, CrashWithLivesLeftRespawnsWithoutCard) {
    flying();
    game.heli_landed = 0;
    game.heli_x = 300.0f;
    crash_helicopter();
    step(0, 0, 171);
    // Flight resumes straight away, without the intro, back at the starting x and with the wreck
    // timer cleared.
    EXPECT_EQ(game.phase, PHASE_FLYING);
    EXPECT_EQ(game.heli_x, 85.0f);
    EXPECT_EQ(game.wreck_time, 0.0f);
}

TEST_F(Sim, WonLevelAdvancesWithExtraLifeOnEveryThird) {
    struct {
        // Index 2 is the third level and earns a life, 3 to 4. With 5 lives the count stays at 5,
        // and index 3 earns none.
        int level, lives, expect_lives;
    } cases[] = {{2, 3, 4}, {2, 5, 5}, {3, 3, 3}};
    for (auto &c : cases) {
        start_game(c.level);
        game.lives = c.lives;
        game.bonus = 10;
        set_phase(PHASE_LEVEL_WON);
        int score = game.score;
        step();
        EXPECT_EQ(game.score, score + 10);
        // The bonus is paid on the first step. These 209 make 210 in all, still on the same level,
        // and step 211 moves on.
        step(0, 0, 209);
        EXPECT_EQ(game.level, c.level);
        step();
        EXPECT_EQ(game.level, c.level + 1);
        EXPECT_EQ(game.phase, PHASE_INTRO);
        EXPECT_EQ(game.lives, c.expect_lives);
    }
}

TEST_F(Sim, FinaleAfterTheFiftiethCity) {
    start_game(49);
    set_phase(PHASE_LEVEL_WON);
    game.heli_x = 300.0f;
    game.heli_landed = 0;
    game.heli_tilt = 12.0f;
    // The same 211 steps as after any won level, but index 49 is the last, so the finale follows
    // instead of an intro.
    step(0, 0, 211);
    EXPECT_EQ(game.phase, PHASE_FINALE);
    // parked on the pad for the fireworks
    EXPECT_EQ(game.heli_x, (float)game.level_def->pad_x);
    EXPECT_EQ(game.heli_y, PAD_HELI_Y);
    EXPECT_EQ(game.heli_landed, 1);
    EXPECT_EQ(game.heli_tilt, 0.0f);
    for (auto &h : game.fires)
        for (auto &c : h)
            for (auto &cell : c) EXPECT_NE(cell.state, FIRE_BURNING);
    step(0, 0, 13);
    int sparks = 0;
    for (auto &p : game.particles) sparks += p.life > 0.0f && p.kind == PARTICLE_SPARK;
    EXPECT_EQ(sparks, 0);
    step();
    // Adds to the earlier count, which was 0, so the result is the 30 sparks of the first burst,
    // on step 14 of the finale.
    for (auto &p : game.particles) sparks += p.life > 0.0f && p.kind == PARTICLE_SPARK;
    EXPECT_EQ(sparks, 30);
    EXPECT_FALSE(finale_done());
    // Brings the finale to step 240, the last one before it counts as done.
    step(0, 0, 240 - 14);
    EXPECT_FALSE(finale_done());
    step();
    EXPECT_TRUE(finale_done());
    EXPECT_EQ(game.phase_steps, game.finale_steps);
}

TEST_F(Sim, WinAtStartWinsEveryLevelAtOnce) {
    SimSettings settings{};
    settings.win_at_start = 1;
    start_game(0, settings);
    EXPECT_EQ(game.phase, PHASE_LEVEL_WON);
    EXPECT_EQ(game.phase_steps, 0);
    step(0, 0, 211);
    EXPECT_EQ(game.level, 1);
    // A win given at the start pays no bonus, so the score is still 0 after the level change.
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.phase, PHASE_INTRO);
}

TEST_F(Sim, TitleClockIsApartFromTheGame) {
    int32_t t = title_ticks;
    uint32_t r = rng_state;
    for (int i = 0; i < 10; i++) tick_title_clock();
    EXPECT_EQ(title_ticks, t + 10);
    // The title's clock must not draw from the game's generator, or time spent on the title would
    // move the random sequence.
    EXPECT_EQ(rng_state, r);
}
