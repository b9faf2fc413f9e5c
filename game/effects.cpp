// Water bombs, particles and the rising point popups.
#include "game/game.h"

// Runs the bombs, particles and point popups from fixed pools in `game`, where a slot is free once
// its flag, life or step count is spent; a full pool drops the newcomer. release_bomb fills a bomb
// slot, and update_effects moves it until a flame or the ground ends it. What the bomb leaves
// behind goes into the other two pools, which are aged after the bombs in the same call.
int first_free_particle(void) {
    for (int i = 0; i < MAX_PARTICLES; i++)
        if (game.particles[i].life <= 0.0f) return i;
    return -1;
}

int first_free_popup(void) {
    for (int i = 0; i < MAX_POPUPS; i++)
        if (game.popups[i].steps_left == 0) return i;
    return -1;
}

void add_popup(float x, float y, int32_t points) {
    int slot = first_free_popup();
    if (slot < 0) return;
    game.popups[slot] = ScorePopup{x, y, 70, points};
}

// the caller has taken its draws already, whether or not a slot is free
void add_particle(float x, float y, float vx, float vy, float size, float life, int32_t kind) {
    int slot = first_free_particle();
    if (slot < 0) return;
    game.particles[slot] = Particle{x, y, vx, vy, size, life, life, kind};
}

// Water is spent only once a slot is found, so a press while all six bombs are falling costs
// nothing.
void release_bomb(const StepInput *input) {
    if (!input->action || game.water <= 0 || game.heli_landed) return;
    for (auto &b : game.bombs) {
        if (b.active) continue;
        // The bomb keeps the helicopter's speed downwards but not upwards: at vy 1.5 it starts
        // with 1.5, at vy -2 with 0.
        b = WaterBomb{game.heli_x, game.heli_y + 14.0f, game.heli_vy > 0.0f ? game.heli_vy : 0.0f, 1};
        game.water -= 1;
        queue_sound(SOUND_BLIP);
        return;
    }
}

// puts out the first burning window the bomb is in, in the fire stage's order
static bool bomb_hits_fire(const WaterBomb &b) {
    return for_each_window([&](int, const HouseDef &hd, int c, int f, FireCell &cell) {
        if (cell.state != FIRE_BURNING) return false;
        float wx = window_x(hd, c);
        // Columns stand 56 px apart and a bomb reaches 36 px to each side, so two can match;
        // stopping at the first puts out one fire per bomb.
        if (!(wx - (float)BOMB_HIT_HALF_WIDTH < b.x && b.x < wx + (float)BOMB_HIT_HALF_WIDTH)) return false;
        if (!(flame_top(f, cell.intensity) < b.y && b.y < flame_foot(f))) return false;
        cell.state = FIRE_OUT;
        return true;
    });
}

void update_effects(void) {
    for (auto &b : game.bombs) {
        if (!b.active) continue;
        b.vy += 0.25f;
        b.y += b.vy;
        b.x += 0.8f * game.wind;
        if (bomb_hits_fire(b)) {
            b.active = 0;
            game.score += 25;
            add_popup(b.x, b.y - 20.0f, 25);
            queue_sound(SOUND_HISS);
            for (int i = 0; i < 16; i++) {
                // C++ leaves the order of argument evaluation open, so the draws are separate
                // statements to keep replays identical.
                float u1 = rand_unit();
                float u2 = rand_unit();
                add_particle(b.x, b.y, (u1 - 0.5f) * 5.0f, -4.0f * u2, 6.0f, 30.0f, PARTICLE_SPRAY);
            }
            for (int i = 0; i < 6; i++) {
                float u = rand_unit();
                add_particle(b.x, b.y, u - 0.5f, -0.8f, 18.0f, 120.0f, PARTICLE_SMOKE);
            }
        } else if (b.y > GROUND_Y) {
            b.active = 0;
            for (int i = 0; i < 10; i++) {
                float u1 = rand_unit();
                float u2 = rand_unit();
                add_particle(b.x, GROUND_Y, (u1 - 0.5f) * 4.0f, -3.0f * u2, 5.0f, 24.0f, PARTICLE_SPRAY);
            }
        }
    }

    for (auto &p : game.particles) {
        if (p.life <= 0.0f) continue;
        p.life -= 1.0f;
        if (p.kind == PARTICLE_SMOKE)
            p.x += p.vx + 0.9f * game.wind;
        else
            p.x += p.vx;
        p.y += p.vy;
        if (p.kind == PARTICLE_SMOKE)
            p.size += 0.12f;
        else if (p.kind != PARTICLE_EMBER)
            p.vy += 0.2f;
    }

    for (auto &p : game.popups) {
        if (p.steps_left <= 0) continue;
        // 70 steps at 0.7 px lift a popup 49 px before its slot is free again.
        p.steps_left -= 1;
        p.y -= 0.7f;
    }
}
