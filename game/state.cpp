// Game state, the generator, level set-up and the order of one step.
#include "game/game.h"

#include <cstdarg>
#include <cstdio>

// Holds the game that a thread plays and advances it in fixed steps. start_game wipes the state,
// seeds the generator and lets setup_level fill in the level; step_game then runs its stages in a
// set order and leaves sounds, music and lines in game.events for the caller. The random draws
// share one rng_state, so adding, dropping or reordering a draw changes what later draws give, and
// with it the outcome of recorded games.
thread_local GameState game;
thread_local uint32_t rng_state;
thread_local int32_t title_ticks;

uint32_t rng_draw(void) {
    // Unsigned arithmetic wraps at 32 bits by rule, so the sequence is the same everywhere. The
    // upper half is returned, 0 to 65535.
    rng_state = rng_state * 1103515245u + 12345u;
    return rng_state >> 16;
}

float rand_unit(void) { return (float)(rng_draw() % 10000u) / 10000.0f; }

static void queue_event(int16_t kind, int id) {
    StepEvents &e = game.events;
    // When the list is full, further events of the step are dropped.
    if (e.count < MAX_STEP_EVENTS) e.list[e.count++] = StepEvent{kind, (int16_t)id};
}

void queue_sound(int id) { queue_event(EVENT_SOUND, id); }
void queue_music(int track) { queue_event(EVENT_MUSIC, track); }

void say_line(const char *fmt, ...) {
    StepEvents &e = game.events;
    if (e.line_count >= MAX_STEP_LINES) return;
    va_list args;
    va_start(args, fmt);
    vsnprintf(e.lines[e.line_count++], STEP_LINE_BYTES, fmt, args);
    va_end(args);
}

void set_phase(int32_t phase) {
    game.phase = phase;
    game.phase_steps = 0;
}

void start_game(int32_t level, const SimSettings &settings) {
    // nothing of the last game carries over: a game plays the same whatever came before it
    game = GameState{};
    game.settings = settings;
    // Must come before setup_level, which draws from it. Level index 3 gives the seed 1975.
    rng_state = (uint32_t)(level + 1972);
    game.level = level;
    game.lives = START_LIVES;
    setup_level();
    queue_music(level_music_track(level));

    if (settings.win_at_start) {
        for (int i = 0; i < game.person_count; i++) game.people[i].state = PERSON_RESCUED;
        set_phase(PHASE_LEVEL_WON);
    }
}

void respawn_helicopter(void) {
    const LevelDef *def = game.level_def;
    game.heli_x = (float)def->pad_x;
    game.heli_y = PAD_HELI_Y;
    game.heli_vx = 0.0f;
    game.heli_vy = 0.0f;
    game.heli_facing = def->pad_x < 480 ? 1 : -1;
    game.heli_landed = 1;
    game.landed_house = -1;
    game.fuel = FULL_FUEL;
    game.heat = 0.0f;
    game.water = FULL_WATER;
    game.unload_steps = 0;
}

void setup_level(void) {
    const LevelDef *def = &LEVEL_TABLE[game.level];
    game.level_def = def;

    for (auto &house : game.fires)
        for (auto &column : house)
            for (auto &cell : column) cell = FireCell{};
    for (auto &b : game.brigade) b = BrigadeRescue{};
    for (auto &p : game.particles) p = Particle{};
    for (auto &b : game.bombs) b = WaterBomb{};
    for (auto &p : game.popups) p = ScorePopup{};

    // the early levels start from a single fire whatever the row lists
    int fire_count = game.level < 7 ? 1 : (def->fire_count > 1 ? def->fire_count : 1);
    for (int i = 0; i < fire_count; i++) {
        const FireDef &f = def->fires[i];
        game.fires[f.house][f.column][f.floor] = FireCell{FIRE_BURNING, 0.5f};
    }

    game.person_count = def->people_count;
    // The loop runs at least once, so even a level without people makes one draw before the
    // wind's. person_count stays 0 then, and the filled slot is not visited.
    int people = def->people_count > 1 ? def->people_count : 1;
    for (int i = 0; i < people; i++) {
        float u = rand_unit();
        const PersonDef &pd = def->people[i];
        Person &p = game.people[i];
        p.state = PERSON_WAITING;
        p.house = pd.house;
        p.column = pd.column;
        p.floor = pd.floor;
        p.look = (game.level + 5 * i) % 6;
        // The factor runs from 0.8 to just under 1.2: with a base of 1000, a draw of 0.25 gives
        // 900.
        p.patience = (u * 0.4f + 0.8f) * (float)def->patience_base;
        p.climb = 0.0f;
    }

    game.on_board = 0;
    game.spread_steps = def->spread_period;
    game.wind = 0.0f;
    float u = rand_unit();
    game.wind_clock = u * 100.0f;

    game.rescued = 0;
    game.required = def->required;

    respawn_helicopter();
    set_phase(PHASE_INTRO);
}

// Five levels share a track: indexes 0 to 4 take the first, 5 to 9 the second, 10 to 14 the third,
// and 15 starts over.
int level_music_track(int32_t level) { return MUSIC_LEVELS_A + (level / 5) % 3; }

bool finale_done(void) { return game.phase == PHASE_FINALE && game.finale_steps > 240; }

int32_t get_on_board(void) { return game.on_board; }

void tick_title_clock(void) { title_ticks++; }

void step_game(const StepInput *input) {
    // Events last for one step, so the caller must take them before the next call, and those of
    // start_game before the first.
    game.events.count = 0;
    game.events.line_count = 0;
    game.phase_steps += 1;
    if (game.phase == PHASE_GAME_OVER) return;
    if (game.phase == PHASE_FINALE) {
        update_finale();
        return;
    }

    update_effects();
    update_fires();

    switch (game.phase) {
    case PHASE_LEVEL_WON: update_level_won(); return;
    case PHASE_LIFE_LOST: update_life_lost(); return;
    case PHASE_INTRO: update_intro(input); return;
    default: break;
    }

    update_flight(input);
    // The phase is tested again after each stage that may end the flight, so a crash or a lost
    // life does not go on to unload people or drop water in the same step.
    if (game.phase == PHASE_FLYING) update_heat();
    if (game.phase == PHASE_FLYING) {
        service_pad();
        release_bomb(input);
    }
    if (game.phase != PHASE_FLYING) return;
    update_people();
    update_brigade();
    check_level_end();
}
