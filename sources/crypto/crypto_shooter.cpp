// The shooter scene's tables, pictures, layout and tick.
#include "sources/crypto/crypto_shooter.h"

#include <algorithm>
#include <cstdlib>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "config/picture_load.h"
#include "platform/plat_rand.h"
#include "sources/crypto/src_crypto.h"

// Setup fills the shared state block from fixed tables and a fixed random seed, and each tick then
// moves that state on by dt milliseconds. A tick raises the ship once seven kills are counted,
// tests and moves the player's shot, runs the ship's script and last moves the enemies. Hits are
// therefore judged on the positions the previous tick left. Setup has to run before the first
// tick, since the script, the entry times and the zigzag directions come from it.
#define SHOOTER_SEED 2013
// Each enemy reseeds the generator with its number times this before the hit
// test, so that its flashes always burst the same way.
#define SHOOTER_HIT_SEED 7919
#define SHOOTER_REACH 24
#define SHOOTER_STEP_MS 400
#define SHOOTER_LAST_STEP (CRYPTO_ENEMY_STEPS - 1)

// The row number is the picture number of the header's enum, so row 8 is the terrain and the
// explosion frames start at row 9. Animations add a frame offset to the first number, so the
// frames of one animation must stay together and in order.
const char* const crypto_shooter_files[SHOOTER_PICS] = {
    "crypto\\exodus.png",
    "crypto\\exodus_.png",
    "crypto\\exodus__.png",
    "crypto\\exodus_shot2.png",
    "crypto\\exodus2.png",
    "crypto\\exodus2_.png",
    "crypto\\exodus2_shot.png",
    "crypto\\exodus2_shot2.png",
    "crypto\\exodus_terrain.png",
    "crypto\\explozia1.png",
    "crypto\\explozia2.png",
    "crypto\\explozia3.png",
    "crypto\\explozia4.png",
    "crypto\\explozia5.png",
    "crypto\\explozia6.png",
    "crypto\\explozia7.png",
    "crypto\\explozia8.png",
    "crypto\\explozia9.png",
    "crypto\\explozia10.png",
    "crypto\\explozia11.png",
    "crypto\\explozia12.png",
    "crypto\\explozia13.png",
    "crypto\\explozia14.png",
    "crypto\\explozia15.png",
    "crypto\\explozia16.png",
    "crypto\\exodus_shot_blast1.png",
    "crypto\\exodus_shot_blast2.png",
    "crypto\\exodus_shot_blast3.png",
    "crypto\\exodus_shot_blast4.png",
    "crypto\\exodus_shot_blast5.png",
    "crypto\\exodus_shot_blast6.png",
    "crypto\\exodus_shot_blast7.png",
    "crypto\\exodus_stage_end.png",
};
picture crypto_shooter_pics[SHOOTER_PICS];

// Seven of the twelve steps fire and a shot ends at its first hit, so in one run of the script
// every shot must hit to reach the seven kills that start the rise and the banner. Changing a
// duration, the seed or an enemy's column can break that.
const crypto_shooter_step crypto_shooter_script[] = {
    {1, 1400, 0}, {0, 800, 0},  {-1, 1050, 1}, {0, 1150, 0}, {-1, 1060, 1}, {0, 150, 0}, {1, 600, 1},
    {0, 200, 0},  {1, 1500, 1}, {-1, 600, 1},  {-1, 1500, 1}, {1, 700, 1},  {-2, 0, 0},
};

const uint8_t crypto_shooter_patterns[CRYPTO_ENEMIES] = {0x7A, 0x97, 0x8A, 0x64, 0x2F, 0x76, 0x70};

void src_crypto_shooter_init()
{
    src_crypto_state* st = &crypto_block;
    const int32_t w = frame_width;
    for (int32_t i = 0; i < SHOOTER_PICS; i++) {
        dpack_picture_release(&crypto_shooter_pics[i]);
        dpack_load_picture(crypto_shooter_files[i], &crypto_shooter_pics[i], -1, -1);
    }
    // The fixed seed gives the same layout at each setup of the same frame width. Another crt_rand
    // call put in before or inside the enemy loop would shift every number after it.
    crt_srand(SHOOTER_SEED);

    int32_t n = 0;
    // The rows are copied because the tick counts their milliseconds down in place. The -2 row
    // itself is not copied, which leaves a count of 12.
    for (; crypto_shooter_script[n].dir != -2 && n < CRYPTO_SCRIPT_STEPS; n++)
        st->script[n] = crypto_shooter_script[n];
    st->script_count = n;
    st->script_pos = 0;
    st->ship_x = (float)(w / 2);

    for (int32_t i = 0; i < CRYPTO_ENEMIES; i++) {
        crypto_shooter_enemy& e = st->enemies[i];
        // The columns spread over the width past 1024; a narrower frame puts
        // every enemy at the first column, the draw still made.
        const int32_t r = crt_rand();
        // At a width of 1920 this gives columns 480 to 1375.
        e.x = (float)((w > 1024 ? r % (w - 1024) : 0) + 480);
        e.y = -32;
        for (int32_t k = 0; k < CRYPTO_ENEMY_SHOTS; k++) {
            e.shots[k].on = 0;
            // Drawing again until the value differs from the one before makes the enemy change
            // direction at each of these steps. The first pass compares with dirs[0], which is 0
            // in a zero-filled block, so step 1 moves sideways.
            do
                e.dirs[k + 1] = crt_rand() % 3 - 1;
            while (e.dirs[k + 1] == e.dirs[k]);
        }
        e.dirs[0] = 0;
        e.dirs[CRYPTO_ENEMY_STEPS - 1] = 0;
        e.step = 0;
        e.appear = i * 1000;
        e.gone = 0;
        e.active = 0;
        e.pattern = crypto_shooter_patterns[i];
    }
    st->enemies[3].x -= 100;
    st->enemies[5].x += 150;
}

// The first hit of the player's shot: the flashes of the enemy's burst, the
// kill counted.
static void shooter_hit(src_crypto_state* st, crypto_shooter_enemy& e, int32_t now)
{
    // Clearing the shot here ends its flight, so one shot cannot count two kills.
    st->shot_on = 0;
    e.hit = 1;
    e.hit_time = now;
    for (int32_t k = 0; k < 3; k++) {
        crypto_shooter_debris& d = e.debris[k];
        d.start = now;
        // The spread widens with k: -2 to 1 for the first flash, -5 to 4 for the second and -8 to
        // 7 for the third. These three start at once.
        d.dx = crt_rand() % (6 * k + 4) - 3 * k - 2;
        d.dy = crt_rand() % (6 * k + 4) - 3 * k - 2;
    }
    for (int32_t k = 0; k < 13; k++) {
        crypto_shooter_debris& d = e.debris[3 + k];
        // The other 13 flashes follow 25 ms apart, from 25 to 325 ms after the hit, and fill
        // debris slots 3 to 15.
        d.start = (int32_t)((int64_t)now + 25 * (k + 1));
        d.dx = crt_rand() % (6 * k + 22) - 3 * k - 11;
        d.dy = crt_rand() % (6 * k + 22) - 3 * k - 11;
    }
    st->kills++;
    st->kill_time = now;
}

static bool within_reach(float a, int32_t b)
{
    // A difference of 23 is a hit and 24 a miss, on both axes. Widening to 64 bits first keeps the
    // absolute value defined even for INT32_MIN.
    return std::llabs((int64_t)engine_trunc32((double)a - b)) < SHOOTER_REACH;
}

static void shooter_shot(src_crypto_state* st, int32_t dt, int32_t now)
{
    for (int32_t i = 0; i < CRYPTO_ENEMIES; i++) {
        crypto_shooter_enemy& e = st->enemies[i];
        if (!e.active || e.gone)
            continue;
        crt_srand((uint32_t)i * SHOOTER_HIT_SEED);
        // Enemies are tried in number order and the first one in reach takes the shot, which then
        // does not move in this tick.
        if (within_reach(e.x, st->shot_x) && within_reach(e.y, st->shot_y)) {
            shooter_hit(st, e, now);
            return;
        }
    }
    // The shot climbs 0.4 pixels a millisecond, so a tick of 10 ms takes it from 100 to 96.
    st->shot_y = engine_trunc32(st->shot_y - dt / 2.5);
    if (st->shot_y < -10)
        st->shot_on = 0;
}

static void shooter_script(src_crypto_state* st, int32_t dt, int32_t now, int32_t h)
{
    if (st->script_pos < 0 || st->script_pos >= st->script_count || st->script_pos >= CRYPTO_SCRIPT_STEPS)
        return;
    crypto_shooter_step& s = st->script[st->script_pos];
    // The ship moves a third of a pixel a millisecond: the opening 1400 ms step carries it about
    // 467 pixels to the right.
    st->ship_x += (float)(s.dir * (dt / 3.0));
    s.ms = (int32_t)std::clamp<int64_t>((int64_t)s.ms - dt, INT32_MIN, INT32_MAX);
    if (s.ms > 0)
        return;
    // At most one step ends in a tick, and its overrun is not taken off the next one. The fire
    // flag is read from the step being entered, so a shot leaves at the start of its step and a
    // flag on the very first step would have no effect.
    st->script_pos++;
    if (st->script_pos < st->script_count && st->script_pos < CRYPTO_SCRIPT_STEPS &&
        st->script[st->script_pos].fire == 1) {
        st->shot_on = 1;
        st->shot_x = engine_trunc32(st->ship_x);
        st->shot_y = h - 64;
        st->shot_time = now;
    }
}

static void shooter_enemy(crypto_shooter_enemy& e, int32_t dt, int32_t now, int32_t t, int32_t h)
{
    // An enemy whose time has come is only switched on in this tick; it starts to move in the next
    // one.
    if (!e.active) {
        if (e.appear <= t) {
            e.active = 1;
            e.step_start = t;
        }
        return;
    }
    if (e.gone)
        return;
    // Within a step the enemy falls 0.2 pixels a millisecond and drifts sideways at the same
    // speed, while its shots fall twice as fast. The first tick past 400 ms moves nothing and only
    // changes the step.
    if ((int64_t)t - e.step_start <= SHOOTER_STEP_MS) {
        const float v = (float)(dt / 5.0);
        const int32_t dir = e.step >= 0 && e.step < CRYPTO_ENEMY_STEPS ? e.dirs[e.step] : 0;
        e.x += v * dir;
        e.y += v;
        for (crypto_shooter_shot& s : e.shots)
            if (s.on) {
                s.y += (float)(dt / 2.5);
                if (s.y - 32 > h)
                    s.on = 0;
            }
        if (e.y > h)
            e.gone = 1;
        return;
    }
    // The step stops at 9, whose direction is 0, so the enemy falls straight from there until it
    // leaves the frame. Step 9 is also past the firing range below, so staying on it fires nothing
    // more.
    if (e.step < SHOOTER_LAST_STEP)
        e.step++;
    e.step_start = t;
    if (e.step >= 1 && e.step <= CRYPTO_ENEMY_SHOTS) {
        crypto_shooter_shot& s = e.shots[e.step - 1];
        // Bit step - 1 decides: a pattern of 0x05 would fire on entering steps 1 and 3. Each step
        // has its own shot slot.
        if (!s.on && (e.pattern >> (e.step - 1) & 1)) {
            s.on = 1;
            s.x = e.x;
            s.y = e.y;
            s.fired = now;
        }
    }
}

void src_crypto_shooter_tick(src_crypto_state* st, int32_t dt)
{
    if (!st)
        return;
    const int32_t now = engine_time_ms, h = frame_height;
    // Scene time wraps as engine time does.
    const int32_t t = (int32_t)((uint32_t)now - (uint32_t)st->scene_start);
    if (st->kills == 7)
        st->ship_rise += (float)(dt * 0.5);
    if (st->shot_on == 1)
        shooter_shot(st, dt, now);
    shooter_script(st, dt, now, h);
    for (crypto_shooter_enemy& e : st->enemies)
        shooter_enemy(e, dt, now, t, h);
}
