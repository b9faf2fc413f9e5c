// People at the windows and on the roofs, the rescue ladder, the brigade and the pad.
#include <cmath>

#include "game/game.h"

// Moves the people of a level through their states one step at a time, and serves the helicopter
// on its pad. update_people wears down the patience of those waiting, starts a boarding when the
// ladder foot or the landed helicopter is close enough, and hands those out of patience to the
// brigade. keep_climbing pushes boarders onto game.passengers and service_pad pops them off the
// same list, so game.on_board is both the number aboard and the next free index.
static bool burning(int house, int column, int floor) {
    const HouseDef &hd = game.level_def->houses[house];
    // Callers ask about neighbouring cells without checking the edges, so column or floor may be
    // -1 or one past the house; such cells count as not burning.
    if (column < 0 || column >= hd.columns || floor < 0 || floor >= hd.floors) return false;
    return game.fires[house][column][floor].state == FIRE_BURNING;
}

static void keep_climbing(int i) {
    Person &p = game.people[i];
    // A climb from 0 takes about 45 steps, one from 0.7 about 14. Seats are tested again below
    // because several people can be climbing for the last one.
    p.climb += 0.022222223f;
    // with every seat taken the person waits at the top of the ladder
    if (p.climb >= 1.0f && game.on_board < MAX_SEATS) {
        p.state = PERSON_ON_BOARD;
        game.passengers[game.on_board] = i;
        game.on_board += 1;
        game.score += 50;
        add_popup(game.heli_x, game.heli_y - 30.0f, 50);
        queue_sound(SOUND_PICKUP);
    }
}

static void start_brigade(int i, float x, float y) {
    for (auto &b : game.brigade) {
        if (b.active) continue;
        b = BrigadeRescue{1, i, x, y, 0.0f};
        return;
    }
}

void update_people(void) {
    const float foot_x = ladder_x();
    const float foot_y = ladder_y();

    for (int i = 0; i < game.person_count; i++) {
        Person &p = game.people[i];
        const HouseDef &hd = game.level_def->houses[p.house];
        const float wx = window_x(hd, p.column);
        const float wy = person_spot_y(hd, p.floor);

        if (p.state == PERSON_BOARDING) {
            bool reach;
            if (game.heli_landed)
                reach = game.landed_house == p.house;
            else
                reach = foot_y < LADDER_GROUND_Y && fabsf(foot_x - wx) < 40.0f && fabsf(foot_y - wy) < 60.0f;
            // The ladder's reach is wider here than where a boarding starts, 40 against 28
            // sideways, so a small drift does not drop the climber. Out of reach, the person waits
            // again and the next boarding sets climb afresh.
            if (reach)
                keep_climbing(i);
            else
                p.state = PERSON_WAITING;
            continue;
        }
        if (p.state != PERSON_WAITING) continue;

        // Patience 900 lasts 900 steps with no fire near, 600 beside one and 300 in a burning
        // cell. Floor -1 keeps the plain rate.
        float rate = 1.0f;
        if (p.floor >= 0) {
            if (burning(p.house, p.column, p.floor))
                rate = 3.0f;
            else if (burning(p.house, p.column - 1, p.floor) || burning(p.house, p.column + 1, p.floor) ||
                     burning(p.house, p.column, p.floor - 1))
                rate = 1.5f;
        }
        p.patience -= rate;
        if (p.patience <= 0.0f) {
            p.state = PERSON_BRIGADE;
            start_brigade(i, wx, wy);
            queue_sound(SOUND_ALARM);
        }

        // the pickup tests look at the helicopter, not at the state just set
        if (!game.heli_landed) {
            // With wy 300 the ladder foot must lie between 270 and 334, and heli_y must be less
            // than 289.
            if (foot_y < LADDER_GROUND_Y && game.on_board < MAX_SEATS && fabsf(game.heli_vx) < 1.6f &&
                fabsf(game.heli_vy) < 1.6f &&
                fabsf(foot_x - wx) < 28.0f && game.heli_y + 11.0f < wy && wy - 30.0f < foot_y &&
                foot_y < wy + 34.0f) {
                p.state = PERSON_BOARDING;
                p.climb = 0.0f;
                queue_sound(SOUND_BLIP);
            }
        } else if (p.floor == -1 && game.landed_house == p.house && fabsf(game.heli_x - wx) < 70.0f &&
                   game.on_board < MAX_SEATS) {
            p.state = PERSON_BOARDING;
            p.climb = 0.7f;
            queue_sound(SOUND_BLIP);
        }
    }
}

void update_brigade(void) {
    for (auto &b : game.brigade) {
        if (b.active != 1) continue;
        b.steps += 1.0f;
        if (b.steps > 260.0f) b.active = 0;
    }
}

void service_pad(void) {
    if (!game.heli_landed || game.landed_house != -1) return;
    if (!(fabsf(game.heli_x - (float)game.level_def->pad_x) < 65.0f)) return;

    if (game.on_board > 0) {
        int before = game.unload_steps;
        game.unload_steps += 1;
        // The count starts at 0, so each person takes 22 steps on the pad.
        if (before >= 21) {
            game.unload_steps = 0;
            // Lowering the count first makes it the index of the last to board, who leaves first.
            game.on_board -= 1;
            game.people[game.passengers[game.on_board]].state = PERSON_RESCUED;
            game.rescued += 1;
            game.rescued_total += 1;
            game.score += 100;
            add_popup(game.heli_x, game.heli_y - 40.0f, 100);
            queue_sound(SOUND_CHIME);
        }
    }
    if (game.fuel < FULL_FUEL) {
        game.fuel += 0.7f;
        if (game.fuel > FULL_FUEL) game.fuel = FULL_FUEL;
    }
    if (game.water < FULL_WATER) {
        game.refill_steps += 1.0f;
        if (game.refill_steps > 40.0f) {
            game.refill_steps = 0.0f;
            game.water += 1;
            queue_sound(SOUND_THUD);
        }
    }
}
