/*
 * Draws moving sine patterns by adding bytes from two large precomputed tables and looking the sum
 * up in a colour ramp. Start-up makes the tables, and renders read them through windows placed by
 * the engine time. A click on a panel link only raises a flag; the tick command finds the flag in
 * its instance and refills the table. The tables are shared, so a rebuild for one instance changes
 * what the others draw.
 */
#include "sources/generative/src_plasma.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "app/engine_trunc.h"
#include "gfx/gfx_fill.h"
#include "sources/frame/src_frame.h"

plasma_state plasma_block;
picture plasma_table1, plasma_table2;

// The shapes' start angles in radians, up to 64 turns; their steps up to a
// turn; the drift periods in ms from the panel's minimum.
#define F(key, field) SRC_F32(plasma_state, key, field, -SRC_RADIANS_HI, SRC_RADIANS_HI)
#define STEP(key, field) SRC_F32(plasma_state, key, field, -PLASMA_STEP_MAX, PLASMA_STEP_MAX)
#define P(key, field) SRC_I32(plasma_state, key, field, PLASMA_PERIOD_MIN, SRC_MS_HI)
static const src_line plasma_rows[] = {
    F("plasma1_s1x", shape1.s1x), F("plasma1_s2x", shape1.s2x), F("plasma1_s1y", shape1.s1y),
    F("plasma1_s2y", shape1.s2y), STEP("plasma1_p1x", shape1.p1x), STEP("plasma1_p2x", shape1.p2x),
    STEP("plasma1_p1y", shape1.p1y), STEP("plasma1_p2y", shape1.p2y), F("plasma2_s1x", shape2.s1x),
    F("plasma2_s2x", shape2.s2x), F("plasma2_s1y", shape2.s1y), F("plasma2_s2y", shape2.s2y),
    STEP("plasma2_p1x", shape2.p1x), STEP("plasma2_p2x", shape2.p2x), STEP("plasma2_p1y", shape2.p1y),
    STEP("plasma2_p2y", shape2.p2y), P("plasma1_tx", plasma1_tx), P("plasma1_ty", plasma1_ty),
    P("plasma2_tx", plasma2_tx), P("plasma2_ty", plasma2_ty),
};
#undef F
#undef STEP
#undef P
const src_line_table plasma_lines = {plasma_rows, (int32_t)(sizeof plasma_rows / sizeof plasma_rows[0]), nullptr};

static const plasma_shape plasma_defaults1 = {1.5707964f, 3.1415927f, 0.78539819f, 4.712389f,
                                              0.016f,     0.01f,      0.0013f,     0.015f};
static const plasma_shape plasma_defaults2 = {2.0943952f, 3.72336912f, 0.910606563f, 1.75117719f,
                                              0.0133f,    0.0111f,     0.00023f,     0.01005f};
// Start-up fills the tables from these shapes, not from the defaults that reset stores; the
// defaults reach a table only through a rebuild.
static const plasma_shape plasma_start1 = {1.5207959f, 3.141593f, 0.785398f, 4.86239f, 0.02f, 0.011f, 0.009f, 0.019f};
static const plasma_shape plasma_start2 = {2.0943949f, 3.7833691f, 0.950607f, 1.791177f,
                                           0.0143f,    0.0201f,    0.00023f,  0.001f};

// One column wave's sines: the angle a single-precision running sum in two
// lanes (even and odd columns), each adding twice the step.
static void column_wave(double* out, float s, float p)
{
    // With s 1 and p 0.5 the lanes start at 1 and 1.5 and each then adds 1, giving 1, 1.5, 2, 2.5
    // for the columns. Rounding builds up in each lane, so computing s + x * p instead could
    // change some entries.
    float a0 = s, a1 = s + p;
    const float step = p + p;
    // Each pass writes two entries, so PLASMA_SIDE must stay even.
    for (int32_t x = 0; x < PLASMA_SIDE; x += 2) {
        out[x] = sin((double)a0);
        out[x + 1] = sin((double)a1);
        a0 += step;
        a1 += step;
    }
}

// Loaded shapes may run the angles out of range: such entries become 0.
void plasma_table_build(uint8_t* table, const plasma_shape* sh)
{
    // Two arrays of 1920 doubles take 30720 bytes; static storage keeps them off the stack, and
    // thread_local gives each thread its own pair.
    static thread_local double c1[PLASMA_SIDE], c2[PLASMA_SIDE];
    column_wave(c1, sh->s1x, sh->p1x);
    column_wave(c2, sh->s2x, sh->p2x);
    for (int32_t x = 0; x < PLASMA_SIDE; x++) {
        c1[x] *= 16.0;
        c2[x] *= 16.0;
    }
    float r1 = sh->s1y, r2 = sh->s2y;
    for (int32_t y = 0; y < PLASMA_SIDE; y++) {
        // The row part is the same for the whole row, so two sines a row are enough here. Four
        // sines of 1 give 64 + 64 = 128 and four of -1 give 0, so an entry fits a byte.
        const double a = 16.0 * (double)sinf(r1), b = 16.0 * (double)sinf(r2);
        uint8_t* row = table + (size_t)y * PLASMA_SIDE;
        for (int32_t x = 0; x < PLASMA_SIDE; x++)
            row[x] = (uint8_t)engine_trunc32(64.0 + c1[x] + c2[x] + a + b);
        r1 += sh->p1y;
        r2 += sh->p2y;
    }
}

// Makes the picture only when there is none yet, so a repeated start-up refills the same memory.
// If it cannot be made, nothing is built.
static void table_make(picture* t, const plasma_shape* shape)
{
    if (!t->pixels && !gfx_pic_create8(t, PLASMA_SIDE, PLASMA_SIDE))
        return;
    plasma_table_build((uint8_t*)t->pixels, shape);
}

void plasma_init_tables()
{
    table_make(&plasma_table1, &plasma_start1);
    table_make(&plasma_table2, &plasma_start2);
}

void plasma_rebuild(plasma_state* st)
{
    if (st->regen1) {
        if (plasma_table1.pixels)
            plasma_table_build((uint8_t*)plasma_table1.pixels, &st->shape1);
        // The flag drops even when the table does not exist, so the request is not tried again
        // each tick.
        st->regen1 = 0;
    }
    if (st->regen2) {
        if (plasma_table2.pixels)
            plasma_table_build((uint8_t*)plasma_table2.pixels, &st->shape2);
        st->regen2 = 0;
    }
}

// (t mod P) in single precision, times the source's two pi, over P; a period
// below 1 (a pasted block) stands still.
static double drift_angle(int32_t t, int32_t period)
{
    if (period < 1)
        return 0.0;
    // Time 3750 with a period of 3000 leaves 750, a quarter turn; taking the remainder first keeps
    // the number small for single precision.
    return (double)(float)(t % period) * SRC_TWO_PI / (double)period;
}

plasma_windows plasma_offsets(const plasma_state* st, int32_t t, int32_t w, int32_t h)
{
    const int32_t xc = (PLASMA_SIDE - w) / 2, yc = (PLASMA_SIDE - h) / 2;
    // For 1280 x 720 the centres are 480 and 900 and the swings 160 and 300, so x runs from 320 to
    // 640 and y from 600 to 1200. The far ends plus the frame size give exactly 1920, the table's
    // edge.
    const int32_t ax = xc / 2, ay = yc / 2, cx = xc + ax, cy = yc + ay;
    plasma_windows o;
    o.x1 = engine_trunc32(cx + ax * sin(drift_angle(t, st->plasma1_tx)));
    o.y1 = engine_trunc32(cy + ay * cos(drift_angle(t, st->plasma1_ty)));
    o.x2 = engine_trunc32(cx + ax * cos(drift_angle(t, st->plasma2_tx)));
    o.y2 = engine_trunc32(cy + ay * sin(drift_angle(t, st->plasma2_ty)));
    return o;
}

void plasma_ramp(const plasma_state* st, uint32_t ramp[257])
{
    for (int32_t i = 0; i < 256; i++) {
        uint32_t px = 0;
        for (int32_t c = 0; c < 3; c++) {
            const int64_t from = st->ramp_from[c], to = st->ramp_to[c];
            // The 64-bit product holds any pair of 32-bit ends. From 0 to 255, entry 255 is 255 *
            // 255 >> 8 = 254, so the ramp stops just short of its end colour.
            const int64_t v = from + ((int64_t)i * (to - from) >> 8);
            px |= (uint32_t)(v & 255) << (8 * c);
        }
        ramp[i] = px;
    }
    // Two table bytes of 128 add up to 256, so the ramp needs this extra entry.
    ramp[256] = ramp[255];
}

static int32_t wrap_side(int64_t v)
{
    // The remainder takes the sign of v: -5 stays -5 and becomes 1915 after the correction.
    int64_t r = v % PLASMA_SIDE;
    return (int32_t)(r < 0 ? r + PLASMA_SIDE : r);
}

void plasma_render(const plasma_state* st, uint32_t* frame)
{
    const uint8_t* t1 = (const uint8_t*)plasma_table1.pixels;
    const uint8_t* t2 = (const uint8_t*)plasma_table2.pixels;
    const int32_t w = frame_width, h = frame_height;
    if (!t1 || !t2) {
        gfx_clear(frame);
        return;
    }
    uint32_t ramp[257];
    plasma_ramp(st, ramp);
    const plasma_windows o = plasma_offsets(st, engine_time_ms, w, h);
    if (w <= PLASMA_SIDE && h <= PLASMA_SIDE) {
        // Both windows lie inside their tables.
        for (int32_t y = 0; y < h; y++) {
            const uint8_t* a = t1 + (size_t)(y + o.y1) * PLASMA_SIDE + o.x1;
            const uint8_t* b = t2 + (size_t)(y + o.y2) * PLASMA_SIDE + o.x2;
            uint32_t* out = frame + (size_t)y * w;
            for (int32_t x = 0; x < w; x++)
                out[x] = ramp[a[x] + b[x]];
        }
        return;
    }
    // A frame larger than the tables: coordinates wrap around them.
    std::vector<int32_t> cols1((size_t)w), cols2((size_t)w);
    // The wrapped columns are worked out once per frame, which spares two remainders for every
    // pixel.
    for (int32_t x = 0; x < w; x++) {
        cols1[(size_t)x] = wrap_side((int64_t)x + o.x1);
        cols2[(size_t)x] = wrap_side((int64_t)x + o.x2);
    }
    for (int32_t y = 0; y < h; y++) {
        const uint8_t* a = t1 + (size_t)wrap_side((int64_t)y + o.y1) * PLASMA_SIDE;
        const uint8_t* b = t2 + (size_t)wrap_side((int64_t)y + o.y2) * PLASMA_SIDE;
        uint32_t* out = frame + (size_t)y * w;
        for (int32_t x = 0; x < w; x++)
            out[x] = ramp[a[cols1[(size_t)x]] + b[cols2[(size_t)x]]];
    }
}

void plasma_gen_click(int32_t index)
{
    if (index == 0)
        plasma_block.regen1 = 1;
    else if (index == 1)
        plasma_block.regen2 = 1;
}

static void plasma_defaults()
{
    // ramp_from and the regen flags are not set here, so they keep what they held; static storage
    // starts them at 0.
    plasma_state& b = plasma_block;
    b.ramp_to[0] = b.ramp_to[1] = b.ramp_to[2] = 255;
    b.plasma1_tx = 3000;
    b.plasma1_ty = 4000;
    b.plasma2_tx = 2000;
    b.plasma2_ty = 5000;
    b.shape1 = plasma_defaults1;
    b.shape2 = plasma_defaults2;
}

void src_plasma_proc(uint8_t cmd, module_ctx* ctx)
{
    plasma_state* st = src_instance<plasma_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        plasma_init_tables();
        break;
    case MOD_CMD_RESET:
        plasma_defaults();
        break;
    case MOD_CMD_TICK:
        // On the engine thread, before the workers render: the only writer
        // of the tables.
        if (st)
            plasma_rebuild(st);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            plasma_render(st, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&plasma_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            src_lines_load(&plasma_lines, st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        plasma_build_panel(ctx);
        break;
    default:
        break;
    }
    src_report(ctx, plasma_block);
}
