// The shooter scene's frame: stars, horizon lines, terrain, the enemies with
// their flashes and shots, the player's ship, shot and muzzle blast, and the
// stage-end banner.
#include <algorithm>
#include <cmath>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "gfx/sprite.h"
#include "platform/plat_rand.h"
#include "sources/crypto/crypto_shooter.h"

// Draws one frame of the scene from back to front, so the order of the calls decides what covers
// what. Motion comes from the engine time and from the positions in the state block, which is only
// read here. The stars reseed the shared random generator with a fixed number and the terrain goes
// on drawing from it, so both get the same numbers in every frame. The terrain must therefore stay
// after the stars, with the same number of draws in between.
#define SHOOTER_STAR_SEED 1999
#define HALF_PI 1.5707963265
#define PI_ 3.141592653

// Channel of a colour wave: -1..1 to 1..255.
static uint32_t wave_byte(double c)
{
    return (uint32_t)std::clamp(engine_trunc32(c * 127 + 128), 0, 255);
}

static int32_t pos32(int64_t v)
{
    return (int32_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
}

// A sprite of the scene at its own size, opaque black left out.
static void sprite(uint32_t* frame, int32_t pic, int64_t x, int64_t y)
{
    const picture* p = &crypto_shooter_pics[pic];
    // A picture of another kind is skipped quietly, and the rest of the scene is still drawn.
    if (p->kind == PIC_32BIT)
        gfx_blit_key(frame, pos32(x), pos32(y), -1, -1, p, 0, 0, 0);
}

static void draw_stars(uint32_t* frame, int32_t now, int32_t w, int32_t h)
{
    crt_srand(SHOOTER_STAR_SEED);
    // About 315 stars are drawn. The factor s falls from 1 towards 0 along the loop and scales the
    // speed, so early stars run fast and late ones hardly move.
    for (float a = 0; a < HALF_PI; a = (float)(a + 0.005)) {
        const float s = (float)sin(a + HALF_PI);
        const int32_t r = crt_rand();
        // With s = 1, a random part of 2000, time 0 and a height of 1080, this is 6000 % 1080 =
        // 600; 100 ms later it is 650. The star wraps to the top after the last row.
        const int32_t y = engine_trunc32(0.5 * s * ((double)(r % 5000) + now + 10000)) % h;
        const double g = s * 6.283185306;
        const uint32_t colour = wave_byte(cos(now / 100 + g)) << 16 | wave_byte(cos(y + g)) << 8 | wave_byte(sin(g));
        const int32_t x = crt_rand() % w;
        gfx_putpixel(frame, x, y, colour);
        gfx_putpixel_alpha(frame, x - 1, y, colour, 128);
        gfx_putpixel_alpha(frame, x + 1, y, colour, 128);
        gfx_putpixel_alpha(frame, x, pos32((int64_t)y - 1), colour, 128);
        gfx_putpixel_alpha(frame, x, pos32((int64_t)y + 1), colour, 128);
    }
}

static void draw_horizon(uint32_t* frame, int32_t now, int32_t w, int32_t h)
{
    static const uint8_t grey[3] = {64, 64, 64};
    const int32_t half = h / 2;
    if (half <= 0)
        return;
    // The phase slides from 0.2 down towards 0 once a second; at 500 ms it is 0.1. A smaller angle
    // has a larger cosine, so the lines move down the frame.
    const float p = (float)(0.2 - (now / 10 % 100) / 100.0 * 0.2);
    for (float t = p; t < p + PI_; t = (float)(t + 0.0777)) {
        const int32_t y = engine_trunc32(half + half * cos(t));
        // Lines fade towards the middle: with a half height of 540, a line at y 270 gets 270 * 192
        // / 540 = 96. The division is why a half height of zero returns early.
        const int64_t opacity = std::llabs((int64_t)half - y) * 192 / half;
        gfx_line_aa(frame, 0, y, w - 1, y, grey, (uint8_t)std::min<int64_t>(opacity, 255), 0);
    }
}

static void draw_terrain(uint32_t* frame, int32_t now, int32_t w, int32_t h)
{
    const picture* terrain = &crypto_shooter_pics[SHOOTER_PIC_TERRAIN];
    const bool usable = terrain->kind == PIC_32BIT;
    for (float t = 0; t < PI_; t = (float)(t + 0.05)) {
        const float c = (float)cos(t);
        // Taking the remainder by h + 64 lets the top edge of a piece, y - 64, run from -64 to h -
        // 1 before it wraps while the cosine is positive.
        const int32_t y = engine_trunc32((now / 5 + 10000.0) * 0.5 * c) % (h + 64);
        const int32_t lw = crt_rand() % 296 + 32;
        const int32_t lh = crt_rand() % 32 + 64;
        const int32_t rw = crt_rand() % 296 + 32;
        const int32_t rh = crt_rand() % 32 + 96;
        // The four sizes are drawn before this test, so the generator ends in the same state
        // whether or not the picture can be used.
        if (!usable)
            continue;
        gfx_blit(frame, 128, y - 64, lw, lh, terrain, 0, pos32(2 * (int64_t)y));
        // The width is taken off the position, so the right pieces all end 128 pixels before the
        // frame's edge, whatever their random width.
        gfx_blit(frame, pos32((int64_t)w - rw - 128), y - 64, rw, rh, terrain, 0, 2159 - y);
    }
}

static void draw_enemy(uint32_t* frame, const crypto_shooter_enemy& e, int32_t now)
{
    const int64_t since_hit = (int64_t)now - e.hit_time;
    // A hit enemy's ship stays for 200 ms under its flashes and then vanishes, while the shots it
    // has fired are still drawn.
    if (!e.hit || since_hit < 200) {
        // The two frames alternate every 16 pixels of descent: y 40 shows the first and y 50 the
        // second.
        const int32_t frame_pic = SHOOTER_PIC_ENEMY + (engine_trunc32(e.y) >> 4 & 1);
        sprite(frame, frame_pic, engine_trunc32(e.x - 32.0), engine_trunc32(e.y - 80.0));
    }
    // Only a hit enemy has flashes to show.
    if (e.hit && since_hit < 5000)
        for (const crypto_shooter_debris& d : e.debris) {
            const int64_t age = (int64_t)now - d.start;
            // A negative age is a flash still waiting to start. Age 100 shows frame 7 and age 199
            // the last one, 15.
            if (age >= 0 && age <= 199)
                sprite(frame, SHOOTER_PIC_EXPLOSION + (int32_t)(age * 15 / 199),
                       engine_trunc32(e.x - 24.0 + d.dx), engine_trunc32(e.y - 64.0 + d.dy));
        }
    for (const crypto_shooter_shot& s : e.shots)
        if (s.on)
            sprite(frame, SHOOTER_PIC_ENEMY_SHOT + ((int64_t)now - s.fired <= 99 ? 0 : 1),
                   engine_trunc32(s.x - 6.0), engine_trunc32(s.y - 32.0));
}

static void draw_stage_end(uint32_t* frame, const src_crypto_state* st, int32_t now)
{
    const picture* p = &crypto_shooter_pics[SHOOTER_PIC_STAGE_END];
    const int64_t since = (int64_t)now - st->kill_time;
    if (st->kills != 7 || since <= 200 || p->kind != PIC_32BIT || p->height <= 0)
        return;
    // The banner fades in over two seconds from the last kill: at 201 ms the level is 25, at 1000
    // ms it is 127, and from 2000 ms it stays at 255.
    const uint8_t level = (uint8_t)std::min<int64_t>(since * 255 / 2000, 255);
    // Each picture row is drawn by its own call so that it can have its own tint. The three waves
    // run at different rates, which makes the colours drift along the banner.
    for (int32_t i = 0; i < p->height; i++) {
        const uint32_t tint = wave_byte(sin(((double)i + now) / 30)) << 16 |
                              wave_byte(cos(((double)now + 2.0 * i) / 40)) << 8 |
                              wave_byte(sin((3.0 * i + now) / 50));
        gfx_blit_sprite(frame, 640, 508 + i, -1, 1, p, 0, i, 1, tint, level);
    }
}

void src_crypto_shooter_render(uint32_t* frame, const src_crypto_state* st)
{
    const int32_t w = frame_width, h = frame_height, now = engine_time_ms;
    // Width and height are divisors in the star positions, so a zero must not get past here.
    if (!frame || !st || w <= 0 || h <= 0)
        return;
    draw_stars(frame, now, w, h);
    draw_horizon(frame, now, w, h);
    draw_terrain(frame, now, w, h);
    for (const crypto_shooter_enemy& e : st->enemies)
        if (e.active && !e.gone)
            draw_enemy(frame, e, now);

    // The second remainder keeps the frame in 0 to 2 when the time is negative: -1 % 3 is -1, and
    // adding 3 gives 2. The frame changes every 64 ms.
    sprite(frame, SHOOTER_PIC_SHIP + ((now >> 6) % 3 + 3) % 3, engine_trunc32(st->ship_x - 32.0),
           engine_trunc32((h - 102) - (double)st->ship_rise));
    if (st->shot_on)
        sprite(frame, SHOOTER_PIC_SHOT, st->shot_x, (int64_t)st->shot_y - 52);
    const int64_t blast = (int64_t)now - st->shot_time;
    // The blast depends on the firing time alone, so it plays on even if the shot has already hit.
    // It follows the shot's position, and the minimum keeps age 199, which works out as 7, on the
    // last frame, 6.
    if (blast >= 0 && blast <= 199)
        sprite(frame, SHOOTER_PIC_BLAST + (int32_t)std::min<int64_t>(blast * 7 / 199, 6), (int64_t)st->shot_x - 5,
               (int64_t)st->shot_y - 39);
    draw_stage_end(frame, st, now);
}
