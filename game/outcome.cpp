// Level card, level end, crash and parachute, lives, bonus, game over and the finale.
#include <cmath>
#include <cstdio>

#include "game/game.h"

// Moves the game from phase to phase: the level card gives way to flying, and flying ends in a won
// level or a lost life. check_level_end and crash_helicopter settle the result and take the life
// at once. update_life_lost and update_level_won then wait out their steps before choosing the
// retry, new helicopter, next level, game over or finale. The waits read game.phase_steps, so a
// phase must be changed through set_phase, which restarts it.
void update_intro(const StepInput *input) {
    if (game.phase_steps > 120 || (game.phase_steps >= 21 && input->action)) {
        set_phase(PHASE_FLYING);
        queue_sound(SOUND_START_FANFARE);
    }
}

static int count_fires_out(void) {
    int n = 0;
    for_each_window([&](int, const HouseDef &, int, int, const FireCell &cell) {
        n += cell.state == FIRE_OUT;
        return false;
    });
    return n;
}

void check_level_end(void) {
    for (int i = 0; i < game.person_count; i++) {
        int s = game.people[i].state;
        if (s == PERSON_WAITING || s == PERSON_BOARDING || s == PERSON_ON_BOARD) return;
    }
    if (game.on_board > 0) return;

    if (game.rescued < game.required) {
        set_phase(PHASE_LIFE_LOST);
        game.level_failed = 1;
        game.lives -= 1;
        queue_sound(SOUND_FAILURE_TUNE);
        if (game.settings.rescue_chatter)
            say_line("bane %d mislykket: %d af %d reddet (skulle %d)\n", game.level + 1, game.rescued,
                    game.person_count, game.required);
        return;
    }

    // The cast drops the fraction before doubling: 63.9 fuel gives 126, or 426 with everyone
    // rescued. It is added to the score later, in update_level_won.
    game.bonus = 2 * (int32_t)game.fuel + (game.rescued == game.person_count ? 300 : 0);
    set_phase(PHASE_LEVEL_WON);
    queue_sound(SOUND_VICTORY_FANFARE);
    if (game.settings.rescue_chatter)
        say_line("bane %d klaret: %d af %d reddet (skulle %d), %d slukket\n", game.level + 1, game.rescued,
                game.person_count, game.required, count_fires_out());
}

void crash_helicopter(void) {
    // Touchdown and heat can both call this; once the phase has changed, a second call takes no
    // second life.
    if (game.phase != PHASE_FLYING) return;
    // Written before set_phase, which restarts the phase_steps it reports.
    if (game.settings.rescue_chatter)
        say_line("styrt bane %d t=%d x=%.0f y=%.0f vx=%.1f vy=%.1f varme=%.0f brænd=%.0f\n", game.level + 1,
                game.phase_steps, (double)game.heli_x, (double)game.heli_y, (double)game.heli_vx,
                (double)game.heli_vy, (double)game.heat, (double)game.fuel);

    set_phase(PHASE_LIFE_LOST);
    game.level_failed = 0;
    game.lives -= 1;
    queue_sound(SOUND_CRASH);

    game.pilot_x = game.heli_x;
    game.pilot_y = game.heli_y;
    game.wreck_time = 0.0f;

    // whoever is aboard survives the crash
    for (int k = 0; k < game.on_board; k++) game.people[game.passengers[k]].state = PERSON_RESCUED;
    // Both totals need the seat count, so on_board is cleared after them.
    game.rescued += game.on_board;
    game.rescued_total += game.on_board;
    game.on_board = 0;
    // People caught halfway up go back to waiting and must be fetched again by the next
    // helicopter.
    for (int i = 0; i < game.person_count; i++)
        if (game.people[i].state == PERSON_BOARDING) game.people[i].state = PERSON_WAITING;
}

void update_life_lost(void) {
    if (game.level_failed == 0) {
        game.wreck_time += 1.0f;
        game.pilot_y += 1.1f;
        if (game.pilot_y > 540.0f) game.pilot_y = 540.0f;
        game.pilot_x += 0.8f * game.wind + 0.6f * sinf(0.05f * game.wreck_time);
    }
    if (game.phase_steps < 171) return;

    if (game.lives <= 0) {
        set_phase(PHASE_GAME_OVER);
        queue_sound(SOUND_FAILURE_TUNE);
    } else if (game.level_failed) {
        // Too few were rescued, so people and fires are laid out afresh. After a crash only the
        // helicopter is renewed, and the level goes on as it stood.
        setup_level();
    } else {
        respawn_helicopter();
        set_phase(PHASE_FLYING);
        game.wreck_time = 0.0f;
    }
}

void update_level_won(void) {
    // Paid on the one step where the count is 1, so the waiting steps do not add it again.
    if (game.phase_steps == 1) {
        game.score += game.bonus;
        return;
    }
    if (game.phase_steps < 211) return;

    if (game.level < LEVEL_COUNT - 1) {
        int32_t finished = game.level;
        game.level += 1;
        // Levels count from 0, so finishing 2, 5, 8 and so on earns a life; with five already held
        // there is neither life nor chime.
        if (finished % 3 == 2 && game.lives < MAX_LIVES) {
            game.lives += 1;
            queue_sound(SOUND_CHIME);
        }
        setup_level();
        queue_music(level_music_track(game.level));
        return;
    }

    // Fires do not have to be out to win, so those still burning are put out before the finale.
    for_each_window([](int, const HouseDef &, int, int, FireCell &cell) {
        if (cell.state == FIRE_BURNING) cell.state = FIRE_OUT;
        return false;
    });
    set_phase(PHASE_FINALE);
    game.finale_steps = 0;
    // the finale shows the helicopter parked on the pad
    game.heli_x = (float)game.level_def->pad_x;
    game.heli_y = PAD_HELI_Y;
    game.heli_landed = 1;
    game.heli_tilt = 0.0f;
    queue_music(MUSIC_FINALE);
}

void update_finale(void) {
    game.finale_steps += 1;
    // Runs before the new burst is made, so fresh sparks first move on the next step.
    update_effects();

    if (game.finale_steps % 14 == 0) {
        float u1 = rand_unit();
        float u2 = rand_unit();
        float cx = u1 * 720.0f + 120.0f;
        float cy = u2 * 220.0f + 80.0f;
        for (int i = 0; i < 30; i++) {
            float angle = rand_unit() * 6.283f;
            float speed = rand_unit() * 2.5f + 1.5f;
            // Lives run from 60 to 89 steps and a burst comes every 14, so at most seven bursts
            // overlap: 210 sparks, which fit the pool of 220.
            float life = (float)(rng_draw() % 30 + 60);
            add_particle(cx, cy, cosf(angle) * speed, sinf(angle) * speed, 5.0f, life, PARTICLE_SPARK);
        }
    }
    if (game.finale_steps % 28 == 0) queue_sound(SOUND_THUD);
}
