// game.h -- the fixed-step simulation of one game of Pjokflyv.
//
// One GameState per thread, advanced by step_game() once per 1/60 s step.
// Everything real is single precision and every bit of chance comes from
// one generator drawn in a fixed order, so a start level plus the inputs of
// every step reproduce a game bit for bit. Readers (renderer, autopilot,
// headless run) look at `game` between steps; nothing outside writes to it.
//
// Whoever compiles these sources or headers must keep -ffp-contract=off and
// no fast math (pjok_sim's public compile options carry them): a fused
// multiply-add or a reordered sum changes the games.
//
// The simulation takes nothing from its surroundings but its arguments and
// the settings start_game is given, and gives nothing back but its state: the
// sounds a step starts and its diagnostic lines are left in game.events for
// the caller to play or print (a verifier ignores them).
//
// `game`, `rng_state` and `title_ticks` are thread_local, so that any number
// of threads can each run a game (the recording checker on a thread pool).
// Chosen over a state parameter: the code reads as before, and in an
// executable a thread-local access is one %fs-relative address. Measured with
// `pjokflyv_bench --benchmark_filter=BM_StepBusyLevel50`, pinned to one core:
// 0.92 us per busy step, against 1.25 us for the same code with plain globals.
// Built into a shared library (-fPIC) each access would call __tls_get_addr:
// link the simulation statically.
#pragma once

#include <cstdint>

#include "game/sounds.h"

// held control bits, shared with the test script
enum : uint8_t {
    INPUT_RIGHT = 0x01,
    INPUT_LEFT = 0x02,
    INPUT_UP = 0x04,
    INPUT_DOWN = 0x08,
    INPUT_BOMB_ALT = 0x10,
    INPUT_BOMB = 0x20,
};
typedef uint8_t InputBits;

struct StepInput {
    int32_t left;
    int32_t right;
    int32_t up;
    int32_t down;
    int32_t action;  // an edge: newly pressed bomb key or confirm
};

// the states below are numbered from 0 in the order written
enum GamePhase : int32_t {
    PHASE_INTRO, PHASE_FLYING, PHASE_LIFE_LOST, PHASE_LEVEL_WON, PHASE_GAME_OVER, PHASE_FINALE,
};

enum PersonState : int32_t {
    PERSON_WAITING, PERSON_BOARDING, PERSON_ON_BOARD, PERSON_RESCUED, PERSON_BRIGADE,
};

enum FireState : int32_t { FIRE_NONE, FIRE_BURNING, FIRE_OUT };

enum ParticleKind : int32_t { PARTICLE_SMOKE, PARTICLE_EMBER, PARTICLE_SPRAY, PARTICLE_SPARK };

enum {
    LEVEL_COUNT = 50,
    MAX_HOUSES = 4,
    MAX_COLUMNS = 4,
    MAX_FLOORS = 9,
    MAX_PEOPLE = 12,
    MAX_FIRE_DEFS = 5,
    MAX_PARTICLES = 220,
    MAX_POPUPS = 10,
    MAX_BOMBS = 6,
    MAX_BRIGADE = 12,
    MAX_SEATS = 4,
    MAX_LIVES = 5,  // no extra life beyond this
    START_LIVES = 3,
    FULL_WATER = 3,  // bombs in a full tank
    MAX_STEP_EVENTS = 32,  // sounds and tracks one step may start; more are dropped
    MAX_STEP_LINES = 4,    // diagnostic lines one step may leave; more are dropped
    STEP_LINE_BYTES = 160,
};
inline constexpr float FULL_FUEL = 100.0f;

struct HouseDef {
    int32_t x;  // left edge
    int32_t columns;
    int32_t floors;
};

struct PersonDef {
    int32_t house;
    int32_t column;
    int32_t floor;  // -1: on the roof
};

struct FireDef {
    int32_t house;
    int32_t column;
    int32_t floor;
};

struct LevelDef {
    int32_t house_count;
    HouseDef houses[MAX_HOUSES];
    int32_t people_count;
    PersonDef people[MAX_PEOPLE];
    int32_t fire_count;
    FireDef fires[MAX_FIRE_DEFS];
    float wind_strength;
    int32_t spread_period;
    int32_t patience_base;
    int32_t required;
    int32_t pad_x;
    int32_t embers;
};

extern const LevelDef LEVEL_TABLE[LEVEL_COUNT];

struct Person {
    int32_t state;  // PersonState
    int32_t house;
    int32_t column;
    int32_t floor;
    int32_t look;
    float patience;
    float climb;
};

struct FireCell {
    int32_t state;  // FireState
    float intensity;
};

struct WaterBomb {
    float x, y, vy;
    int32_t active;
};

struct Particle {
    float x, y, vx, vy, size, life, life_max;
    int32_t kind;  // ParticleKind
};

struct ScorePopup {
    float x, y;
    int32_t steps_left;
    int32_t points;
};

struct BrigadeRescue {
    int32_t active;
    int32_t person;
    float x, y;
    float steps;
};

// What the program sets for a game; all 0 is a plain game. A verifier never
// sets any of them (win_at_start would win every level).
struct SimSettings {
    int32_t win_at_start;    // every level is won the moment it starts (REDNING_SLUT)
    int32_t rescue_chatter;  // a line for every crash and level end (REDNING_SNAK)
    int32_t bot_chatter;     // the autopilot's progress lines (BOT_SNAK)
};

enum StepEventKind : int16_t {
    EVENT_SOUND = 0,  // id: a SoundEffect
    EVENT_MUSIC = 1,  // id: a MusicTrackId
};

struct StepEvent {
    int16_t kind;  // StepEventKind
    int16_t id;
};

// What the last step_game or start_game left for the caller, in the order it
// happened; cleared at the start of each. Lines end in a newline.
struct StepEvents {
    int32_t count;
    StepEvent list[MAX_STEP_EVENTS];
    int32_t line_count;
    char lines[MAX_STEP_LINES][STEP_LINE_BYTES];
};

// The whole game. start_game makes it afresh; after the game ends it stays as
// it was until the next start_game. Within a game each field lives as long as
// its group says: "per level" fields are laid out again by setup_level (a new
// level, or a failed one retried), "per life" ones by respawn_helicopter.
struct GameState {
    // per game
    SimSettings settings;
    int32_t phase;  // GamePhase
    int32_t phase_steps;  // restarted by every change of phase
    int32_t level;
    int32_t score;
    int32_t lives;
    int32_t bonus;         // set when a level is won
    int32_t level_failed;  // why the last life was lost: 1 too few rescued, 0 a crash
    int32_t finale_steps;
    int32_t rescued_total;  // people rescued in all levels so far (rescued counts the level's)
    float heli_tilt;     // eases towards the speed; a new helicopter keeps it
    float refill_steps;  // steps towards the next bomb on the pad; neither a new level nor a new life clears it
    float wreck_time;    // the last crash's parachute: its clock and its pilot
    float pilot_x, pilot_y;

    // per level
    const LevelDef *level_def;
    int32_t rescued;
    int32_t required;
    int32_t person_count;
    Person people[MAX_PEOPLE];
    FireCell fires[MAX_HOUSES][MAX_COLUMNS][MAX_FLOORS];
    int32_t spread_steps;
    BrigadeRescue brigade[MAX_BRIGADE];
    int32_t on_board;  // a crash empties the seats into the rescued
    int32_t passengers[MAX_SEATS];
    float wind;
    float wind_clock;
    WaterBomb bombs[MAX_BOMBS];
    Particle particles[MAX_PARTICLES];
    ScorePopup popups[MAX_POPUPS];

    // per life: the helicopter
    float heli_x, heli_y;
    float heli_vx, heli_vy;
    int32_t heli_facing;
    uint8_t heli_landed;
    int32_t landed_house;
    float fuel;
    float heat;
    int32_t water;
    int32_t unload_steps;

    // per step
    StepEvents events;
};

extern thread_local GameState game;
extern thread_local uint32_t rng_state;  // per game: seeded by start_game only, never by a level or a life
extern thread_local int32_t title_ticks;  // the whole run: the title fly-by's clock, not part of a game

// lifecycle
void start_game(int32_t level, const SimSettings &settings = SimSettings{});
void setup_level(void);
void step_game(const StepInput *input);
void respawn_helicopter(void);
void crash_helicopter(void);
bool finale_done(void);
// the music of a level: the three level tracks in turn, five levels each
int level_music_track(int32_t level);
int32_t get_on_board(void);
void tick_title_clock(void);

// the generator: one draw advances the state, k = state >> 16
uint32_t rng_draw(void);
float rand_unit(void);

// stage internals, exposed for the tests and the autopilot's mirror of them
void update_effects(void);
void update_fires(void);
void update_flight(const StepInput *input);  // returns with phase changed on a crash
void update_heat(void);
void service_pad(void);
void release_bomb(const StepInput *input);
void update_people(void);
void update_brigade(void);
void check_level_end(void);
void update_intro(const StepInput *input);
void update_life_lost(void);
void update_level_won(void);
void update_finale(void);

// every change of phase restarts its step count
void set_phase(int32_t phase);

// pools: lowest free slot, or -1 when full
int first_free_particle(void);
int first_free_popup(void);
void add_popup(float x, float y, int32_t points);
void add_particle(float x, float y, float vx, float vy, float size, float life, int32_t kind);

// what a step leaves for the caller (game.events); a full list drops the new one
void queue_sound(int id);
void queue_music(int track);
void say_line(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// where the houses, windows, flames and the ladder are
#include "game/geometry.h"
