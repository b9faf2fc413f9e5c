// Fire: growth, smoke, embers, spread, and the heat they put on the helicopter.
#include "game/game.h"

// Lets burning windows grow, smoke, throw embers and light their neighbours, then turns flames and
// embers that touch the helicopter into heat. update_fires draws its chances window by window and
// then for the spread, so adding, dropping or moving a draw shifts those that follow. The embers
// are moved by update_effects and felt by update_heat, which calls for a crash at 100. In this
// table the floor above is listed twice, so it gets two chances in five.
static const int SPREAD_DIRS[5][2] = {{0, 1}, {0, 1}, {-1, 0}, {1, 0}, {0, -1}};

void update_fires(void) {
    const LevelDef *def = game.level_def;
    for_each_window([&](int, const HouseDef &hd, int c, int f, FireCell &cell) {
        if (cell.state != FIRE_BURNING) return false;
        if (cell.intensity < 1.0f) cell.intensity += 0.0015f;
        if (rng_draw() % 5 == 0) {
            float u1 = rand_unit();
            float u2 = rand_unit();
            float u3 = rand_unit();
            float u4 = rand_unit();
            uint32_t k5 = rng_draw();
            add_particle(window_x(hd, c) + (u1 - 0.5f) * 20.0f, floor_base_y(f) - 52.0f, (u2 - 0.5f) * 0.3f,
                         -0.5f * u3 - 0.6f, 10.0f * u4 + 14.0f, (float)(k5 % 80 + 150), PARTICLE_SMOKE);
        }
        // The draw comes second in the test, so a level without embers takes none here.
        if (def->embers == 1 && rng_draw() % 260 == 0) {
            float u1 = rand_unit();
            float u2 = rand_unit();
            add_particle(window_x(hd, c), floor_base_y(f) - 50.0f, (u1 - 0.5f) * 2.2f, -1.4f * u2 - 1.6f, 8.0f,
                         140.0f, PARTICLE_EMBER);
        }
        return false;
    });

    game.spread_steps -= 1;
    if (game.spread_steps > 0) return;
    // Reloaded before a source is looked for, so a round that finds none still waits a full
    // period.
    game.spread_steps = def->spread_period;

    struct Source {
        int house, column, floor;
    } sources[MAX_HOUSES * MAX_COLUMNS * MAX_FLOORS];
    int count = 0;
    for_each_window([&](int h, const HouseDef &, int c, int f, const FireCell &cell) {
        // A fire lit by spreading starts at 0.1 and gains 0.0015 a step, so it needs about 334
        // steps before it can be a source itself.
        if (cell.state == FIRE_BURNING && cell.intensity > 0.6f) sources[count++] = Source{h, c, f};
        return false;
    });
    if (count == 0) return;

    const Source &src = sources[rng_draw() % (uint32_t)count];
    const HouseDef &hd = def->houses[src.house];
    for (int attempt = 0; attempt < 6; attempt++) {
        const int *dir = SPREAD_DIRS[rng_draw() % 5];
        int c = src.column + dir[0];
        int f = src.floor + dir[1];
        if (c < 0 || c >= hd.columns || f < 0 || f >= hd.floors) continue;
        FireCell &cell = game.fires[src.house][c][f];
        // A window that burns or has been put out uses up the try, so a doused one is not lit
        // again; after six misses nothing spreads this round.
        if (cell.state != FIRE_NONE) continue;
        cell = FireCell{FIRE_BURNING, 0.1f};
        queue_sound(SOUND_WHOOSH);
        break;
    }
}

// the part of the helicopter that feels the heat, ahead of the rotor mast
struct HeatBox {
    float x0, x1, y0, y1;
};

// The box reaches 51 px ahead and 15 px behind: at x 400 facing right it spans 385 to 451.
static HeatBox heat_box(void) {
    HeatBox b;
    if (game.heli_facing > 0) {
        b.x0 = game.heli_x - 15.0f;
        b.x1 = game.heli_x + 51.0f;
    } else {
        b.x0 = game.heli_x - 51.0f;
        b.x1 = game.heli_x + 15.0f;
    }
    b.y0 = game.heli_y - 23.0f;
    b.y1 = game.heli_y + 17.0f;
    return b;
}

void update_heat(void) {
    const HeatBox hb = heat_box();
    const bool hot = for_each_window([&](int, const HouseDef &hd, int c, int f, const FireCell &cell) {
        return cell.state == FIRE_BURNING && flame_overlaps_box(hd, c, f, cell.intensity, hb.x0, hb.x1, hb.y0, hb.y1);
    });

    for (auto &p : game.particles) {
        if (p.life <= 0.0f || p.kind != PARTICLE_EMBER) continue;
        if (hb.x0 < p.x && p.x < hb.x1 && hb.y0 < p.y && p.y < hb.y1) {
            game.heat += 22.0f;
            p.life = 0.0f;
            queue_sound(SOUND_HISS);
        }
    }

    // Several flames heat no faster than one: about 77 steps from cold to 100, and 286 to cool
    // down again.
    game.heat += hot ? 1.3f : -0.35f;
    if (game.heat < 0.0f) game.heat = 0.0f;
    if (hot && game.phase_steps % 30 == 0) queue_sound(SOUND_ALARM);
    if (game.heat >= 100.0f) {
        game.heat = 100.0f;
        crash_helicopter();
    }
}
