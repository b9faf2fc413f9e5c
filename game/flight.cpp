// Helicopter flight: targets, wind, smoothing, touchdown, bounds and fuel.
#include <cmath>

#include "game/game.h"

// Turns the held controls into a target speed, eases the helicopter towards it, then settles
// touchdown, world edges, facing, tilt and fuel. Fuel is read once into f0, so the whole step
// agrees on whether the engine runs. The wind worked out here stays in `game`, where it also
// drifts bombs and smoke. A crash on touchdown returns at once and skips the rest of the step.
void update_flight(const StepInput *input) {
    const float f0 = game.fuel;
    float tvx = 0.0f;
    float tvy = 0.0f;
    if (input->right) tvx += 3.4f;
    if (input->left) tvx -= 3.4f;
    if (f0 > 0.0f) {
        if (input->down) tvy += 2.8f;
        if (input->up) tvy -= 2.6f;
    } else {
        // With a dry tank steering is ignored: the fall eases towards 4.5, and aiming for the
        // present sideways speed leaves just the wind to change it.
        tvy = 4.5f;
        tvx = game.heli_vx;
    }

    game.wind_clock += 1.0f;
    game.wind = (0.7f * sinf(0.006f * game.wind_clock) + 0.3f * sinf(0.017f * game.wind_clock + 1.0f)) *
                game.level_def->wind_strength;

    game.heli_vx += (2.2f * game.wind + tvx - game.heli_vx) * 0.06f;
    game.heli_vy += (tvy - game.heli_vy) * 0.08f;

    bool moving = true;
    if (game.heli_landed) {
        if (f0 > 0.0f && input->up) {
            game.heli_landed = 0;
            game.landed_house = -1;
            game.heli_vy = -1.0f;
        } else {
            // The easing above has already added wind, so a parked helicopter must have its speed
            // cleared on each step.
            game.heli_vx = 0.0f;
            game.heli_vy = 0.0f;
            moving = false;
        }
    }

    if (moving) {
        float surface = GROUND_Y;
        int house = -1;
        const LevelDef *def = game.level_def;
        for (int h = 0; h < def->house_count; h++) {
            const HouseDef &hd = def->houses[h];
            if ((float)(hd.x - 4) < game.heli_x && game.heli_x < (float)(hd.x + house_width(hd) + 4)) {
                // holding down sinks past the roof to hover at the windows
                if (!input->down) {
                    surface = roof_y(hd);
                    house = h;
                }
                break;
            }
        }

        float new_y = game.heli_y + game.heli_vy;
        // The underside, 29 px below heli_y, must cross the surface from above, so a helicopter
        // already down beside the windows is not pulled up to the roof. A roof does not catch one
        // falling faster than 2.4.
        if (game.heli_y + 29.0f <= surface + 1.0f && new_y + 29.0f >= surface &&
            (house == -1 || game.heli_vy <= 2.4f)) {
            game.heli_y = surface - 29.0f;
            // Fast falls onto roofs were ruled out above, so the 2.4 limit matters on the ground;
            // the 2.8 sideways limit holds for both.
            if (game.heli_vy > 2.4f || fabsf(game.heli_vx) > 2.8f) {
                crash_helicopter();
                return;
            }
            game.heli_vx = 0.0f;
            game.heli_vy = 0.0f;
            game.heli_landed = 1;
            game.landed_house = house;
            queue_sound(SOUND_THUD);
        } else {
            game.heli_y = new_y;
            game.heli_x += game.heli_vx;
        }
    }

    if (game.heli_x < 50.0f) {
        game.heli_x = 50.0f;
        game.heli_vx = 0.0f;
    } else if (game.heli_x > 910.0f) {
        game.heli_x = 910.0f;
        game.heli_vx = 0.0f;
    }
    if (game.heli_y < 40.0f) {
        game.heli_y = 40.0f;
        game.heli_vy = 0.0f;
    }

    if (game.heli_vx > 0.4f)
        game.heli_facing = 1;
    else if (game.heli_vx < -0.4f)
        game.heli_facing = -1;

    game.heli_tilt += (4.0f * game.heli_vx - game.heli_tilt) * 0.1f;

    if (f0 > 0.0f) {
        if (game.heli_landed)
            game.fuel -= 0.004f;
        else
            game.fuel -= 0.011f + (fabsf(game.heli_vx) + fabsf(game.heli_vy)) * 0.004f / 3.0f;
        // f0 was above zero, so the alarm sounds on the step the tank runs dry and not on the
        // empty steps after it.
        if (game.fuel <= 0.0f) {
            game.fuel = 0.0f;
            queue_sound(SOUND_ALARM);
        }
        if (!game.heli_landed && game.phase_steps % 9 == 0) queue_sound(SOUND_ROTOR);
    }
}
