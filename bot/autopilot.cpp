// The autopilot: picks a person, flies to the hover point beside them, bombs
// the fires in the way and goes home to the pad when it must.
#include <cmath>
#include <cstdio>

#include "bot/bot.h"

// Chooses the autopilot's keys for one simulation step by reading the global game state, which it
// never changes. Nothing is remembered between steps: target, route and bomb aim are worked out
// afresh on each call, so the plan follows the fires and the wind. The first matching rule wins:
// refill or unload at the pad, wait, lift off, hold for a boarding person, bomb, approach.
// Movement goes mostly through fly_to, which only sets direction flags, so callers may add or
// clear keys around it. y grows downwards, and 50 is the cruising height.
struct FireHit {
    int house, column, floor;
};

// first burning window, in the fire stage's visiting order, whose flame box
// overlaps the box strictly on all four sides
static bool flame_overlaps(float x0, float x1, float y0, float y1, FireHit *hit) {
    // hit is written only for a match, so callers must not read it after false.
    return for_each_window([&](int h, const HouseDef &hd, int c, int f, const FireCell &cell) {
        if (cell.state != FIRE_BURNING || !flame_overlaps_box(hd, c, f, cell.intensity, x0, x1, y0, y1)) return false;
        if (hit) *hit = FireHit{h, c, f};
        return true;
    });
}

static float person_x(const Person &p) { return window_x(game.level_def->houses[p.house], p.column); }
static float person_y(const Person &p) { return person_spot_y(game.level_def->houses[p.house], p.floor); }

// the column of air above a person down to `depth` below their spot
static bool find_fire_in_corridor(int person, float depth, FireHit *hit) {
    const Person &p = game.people[person];
    float wx = person_x(p);
    float wy = person_y(p);
    return flame_overlaps(wx - 55.0f, wx + 55.0f, 50.0f, wy + depth, hit);
}

// Lowest score wins, ties go to the lower index, and -1 means nobody is waiting or boarding.
// Someone 100 away with patience 50 scores 150 + 30 = 180, but 1080 with fire in their corridor,
// so a clear person 200 away (330) is preferred.
static int choose_target(void) {
    int best = -1;
    float best_score = 1000000000.0f;
    for (int i = 0; i < game.person_count; i++) {
        const Person &p = game.people[i];
        float score;
        if (p.state == PERSON_BOARDING) {
            score = -1.0f;
        } else if (p.state == PERSON_WAITING) {
            score = fabsf(person_x(p) - game.heli_x) * 1.5f + p.patience * 0.6f;
            if (find_fire_in_corridor(i, 20.0f, nullptr)) score += 900.0f;
        } else {
            continue;
        }
        if (score < best_score) {
            best_score = score;
            best = i;
        }
    }
    return best;
}

static float min_f(float a, float b) { return a < b ? a : b; }
static float max_f(float a, float b) { return a > b ? a : b; }

static void fly_to(StepInput *in, float x, float y, float margin) {
    const float X = game.heli_x;
    const float Y = game.heli_y;

    // fire ahead at this height: climb in place first
    if (fabsf(x - X) > 30.0f) {
        // At X = 400 with the target to the right, the probe is 450 and the box spans 395 to 505.
        float probe = x > X ? X + 50.0f : X - 50.0f;
        if (flame_overlaps(probe - 55.0f, probe + 55.0f, Y - 30.0f, Y + 24.0f, nullptr)) {
            x = X;
            y = 50.0f;
        }
    }

    // fire between here and the target height: pass it on one side
    if (fabsf(y - Y) > 4.0f) {
        FireHit hit;
        if (flame_overlaps(X - 55.0f, X + 55.0f, min_f(y, Y) - 24.0f, max_f(y, Y) + 18.0f, &hit)) {
            float fx = window_x(game.level_def->houses[hit.house], hit.column);
            // Pass on the target's side of the fire; if the target is within 40 of it, stay on the
            // helicopter's present side.
            float side = fx <= x ? 1.0f : -1.0f;
            if (fabsf(x - fx) < 40.0f) side = fx <= X ? 1.0f : -1.0f;
            float nx = fx + 92.0f * side;
            // Too near the edge of the level, take the other side: a fire at 850 gives 942, so 758
            // is used.
            if (nx > 900.0f || nx < 60.0f) nx = fx - 92.0f * side;
            // Hold height until within 10 of the bypass column, or the helicopter would move
            // vertically into the flame.
            if (fabsf(X - nx) > 10.0f) y = Y;
            x = nx;
        }
    }

    float dx = x - X;
    if (dx > margin) {
        // The permitted speed shrinks with distance, so it slows before arriving: 1.9 at 20 away,
        // 3.5 from about 38 outwards.
        if (game.heli_vx < min_f(0.09f * dx, 3.4f) + 0.1f) in->right = 1;
    } else if (dx < -margin) {
        if (game.heli_vx > -(min_f(0.09f * fabsf(dx), 3.4f) + 0.1f)) in->left = 1;
    } else {
        if (game.heli_vx > 0.3f) in->left = 1;
        if (game.heli_vx < -0.3f) in->right = 1;
    }

    float dy = y - Y;
    if (dy > margin) {
        if (game.heli_vy < min_f(0.08f * dy, 2.6f)) in->down = 1;
    } else if (dy < -margin) {
        in->up = 1;
    } else if (game.heli_vy > 0.3f) {
        in->up = 1;
    }
}

static void return_to_pad(StepInput *in) {
    const float p = (float)game.level_def->pad_x;
    if (fabsf(game.heli_x - p) > 8.0f) {
        if (game.heli_landed) {
            fly_to(in, p, game.heli_y - 20.0f, 6.0f);
            in->up = 1;
        } else {
            fly_to(in, p, 50.0f, 6.0f);
        }
    } else if (game.heli_landed) {
        // Stay down until everyone is off and both fuel and water are replenished.
        if (game.on_board > 0 || game.fuel < 99.0f || game.water < FULL_WATER) return;
        in->up = 1;
    } else {
        fly_to(in, p, 600.0f, 6.0f);
        if (game.heli_vy > 1.6f) in->up = 1;
        // Near the ground fly_to's own limit falls towards zero; this keeps the descent going
        // until touchdown.
        if (game.heli_vy < 1.2f && !in->up) in->down = 1;
    }
}

static bool diag_due(void) { return game.phase_steps % 120 == 0 && game.settings.bot_chatter; }

// target must be a valid index into game.people, never choose_target's -1.
void format_bot_target_line(char *buf, size_t size, int target) {
    const Person &p = game.people[target];
    snprintf(buf, size, "t%d heli %.0f,%.0f v %.1f,%.1f mål %d (%.0f,%.0f) tilst %d vand %d\n", game.phase_steps,
             (double)game.heli_x, (double)game.heli_y, (double)game.heli_vx, (double)game.heli_vy, target,
             (double)person_x(p), (double)person_y(p), p.state, game.water);
}

void format_bot_bomb_line(char *buf, size_t size, float aim_x, float aim_y, float top) {
    snprintf(buf, size, "  sluk: heli %.0f,%.0f mål %.0f,%.0f top %.0f vand %d\n", (double)game.heli_x,
             (double)game.heli_y, (double)aim_x, (double)aim_y, (double)top, game.water);
}

static void bombing_run(StepInput *in, const FireHit &f) {
    const float fx = window_x(game.level_def->houses[f.house], f.column);
    const float fy = floor_base_y(f.floor);
    const float top = flame_top(f.floor, game.fires[f.house][f.column][f.floor].intensity);

    // a bomb falls from rest under 0.25 per step and drifts 0.8 * wind per step
    float drop = max_f((fy - 30.0f) - game.heli_y, 10.0f);
    // Distance is 0.125 * t * t, so t = sqrt(8 * drop): a drop of 200 takes 40 steps, and wind 0.5
    // moves the aim 16 upwind. The minimum drop of 10 keeps the root real when the helicopter is
    // below the window.
    float fall_steps = sqrtf(8.0f * drop);
    float aim_x = fx - 0.8f * game.wind * fall_steps;

    bool bomb_falling = false;
    for (const auto &b : game.bombs) bomb_falling = bomb_falling || b.active != 0;
    // Release only when lined up, above the flame and slow, with one bomb in the air at a time.
    if (fabsf(game.heli_x - aim_x) < 10.0f && game.heli_y < top - 4.0f && fabsf(game.heli_vx) < 1.4f &&
        !bomb_falling)
        in->action = 1;

    float aim_y = max_f(50.0f, top - 60.0f);
    if (diag_due()) {
        char line[STEP_LINE_BYTES];
        format_bot_bomb_line(line, sizeof line, aim_x, aim_y, top);
        say_line("%s", line);
    }
    fly_to(in, aim_x, aim_y, 4.0f);
}

void autopilot_step(StepInput *in) {
    *in = StepInput{};

    if (game.phase != PHASE_FLYING) {
        // press through the level card
        if (game.phase == PHASE_INTRO && game.phase_steps % 30 == 0) in->action = 1;
        return;
    }

    const int t = choose_target();

    // Without water a burning corridor can't be cleared, so refill first.
    if (game.water == 0 && t >= 0 && find_fire_in_corridor(t, 30.0f, nullptr)) {
        return_to_pad(in);
        return;
    }

    if (!((t >= 0 || game.on_board == 0) && game.on_board < MAX_SEATS && game.fuel >= 30.0f && game.heat <= 55.0f)) {
        return_to_pad(in);
        return;
    }

    // Nobody is aboard here, since passengers without a target were sent home above.
    if (t < 0) {
        if (!game.heli_landed) fly_to(in, (float)game.level_def->pad_x, 50.0f, 6.0f);
        return;
    }

    if (game.heli_landed) {
        in->up = 1;
        return;
    }

    if (diag_due()) {
        char line[STEP_LINE_BYTES];
        format_bot_target_line(line, sizeof line, t);
        say_line("%s", line);
    }

    const Person &p = game.people[t];
    const float hx = person_x(p) - 6.0f * (float)game.heli_facing;
    const float hy = person_y(p) - 69.0f;

    // Comes before the bombing check, so a fire can't pull the helicopter away during boarding.
    if (p.state == PERSON_BOARDING) {
        fly_to(in, hx, hy, 2.0f);
        return;
    }

    FireHit f;
    if (game.water > 0 && find_fire_in_corridor(t, 20.0f, &f)) {
        bombing_run(in, f);
        return;
    }

    const float d = fabsf(game.heli_x - hx);
    if (d > 30.0f) {
        fly_to(in, hx, min_f(hy, 50.0f), 4.0f);
        // Still far off and low: climb even where fly_to chose to hold its height or descend.
        if (d > 60.0f && game.heli_y > 80.0f) {
            in->up = 1;
            in->down = 0;
        }
    } else {
        fly_to(in, hx, hy, 3.0f);
    }
}
