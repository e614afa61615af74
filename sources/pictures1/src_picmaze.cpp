// The picmaze source's entry: defaults and walkers, the walkers' motion,
// keys and parameter lines.
#include "sources/pictures1/src_picmaze.h"

#include <cstring>

#include "app/engine_state.h"
#include "gfx/gfx_fill.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"

// Moves walkers in straight runs and connects them to the module commands. A run is kept as its
// start place, start time, direction and step time, and each tick works the current place out
// afresh from the engine time, so uneven ticks do not change the speed. A run that ends or meets
// an edge starts the next one from the place last stored. Reset fills the static block, while
// tick, input, render, save and load work on the instance of the context and do nothing without
// one.
picmaze_state picmaze_block;
src_pic_list picmaze_pics;

#define S picmaze_state
#define LAYERS SRC_PIC_LAYERS
// Saved in this order; jitter is not saved. Divisors and periods load at
// their panel minimum or above.
static const src_line picmaze_rows[] = {
    SRC_PIC(S, "pic1", pic1, LAYERS, "Picmaze: image %s not found"),
    SRC_PIC(S, "pic2", pic2, LAYERS, "Picmaze: image %s not found"),
    SRC_I32(S, "slides", slides, 0, 255),
    SRC_I32(S, "v1", v1, 0, 100000),
    SRC_I32(S, "v2", v2, 0, 100000),
    SRC_I32(S, "v3", v3, 1, 100000),
    SRC_I32(S, "v4", v4, 1, 100000),
    SRC_I32(S, "v5", v5, 1, 100000),
    SRC_I32(S, "v6", v6, 0, 100000),
    SRC_I32(S, "v7", v7, 1, 100000),
    SRC_I32(S, "v8", v8, 0, 100000),
    SRC_I32(S, "v9", v9, 0, 100000),
    SRC_I32(S, "v10", v10, 1, 100000),
    SRC_I32(S, "v11", v11, 0, 100000),
    SRC_I32(S, "v12", v12, 0, 100000),
    SRC_I32(S, "v13", v13, 0, 100000),
    SRC_I32(S, "v14", v14, 1, 100000),
    SRC_I32(S, "v15", v15, 1, 100000),
    SRC_I32(S, "v16", v16, 0, 100000),
    SRC_U8(S, "mid", mid, 0, 1),
    SRC_U8(S, "skew", skew, 0, 1),
    SRC_I32(S, "type", type, 0, 100000),
    SRC_U8(S, "keep_bg", keep_bg, 0, 1),
    SRC_I32(S, "levels", levels, 0, 255),
    SRC_U8(S, "overlay", overlay, 0, 1),
    SRC_U8(S, "col_r", col_r, 0, 255),
    SRC_U8(S, "col_g", col_g, 0, 255),
    SRC_U8(S, "col_b", col_b, 0, 255),
};
#undef LAYERS
#undef S

const src_line_table picmaze_lines = {picmaze_rows, (int32_t)(sizeof picmaze_rows / sizeof picmaze_rows[0]),
                                      &picmaze_pics};

// Keeps divisors and the moduli of random picks above zero: frame sizes, the random span v4 and
// the ms a step.
static int32_t at_least1(int32_t v)
{
    return v < 1 ? 1 : v;
}

static void reset(int32_t slot)
{
    picmaze_state* st = &picmaze_block;
    // Fields not set below stay 0: type 0 (strips), both pictures at list entry 0, and overlay,
    // mid, skew and jitter off.
    memset(st, 0, sizeof *st);
    st->slides = 80;
    st->v3 = 7;
    st->v4 = 66;
    st->v5 = 20;
    st->v6 = 10;
    st->v7 = 10000;
    st->v10 = 1;
    st->v13 = 70;
    st->v14 = 50000;
    st->v15 = 50000;
    st->v16 = 128;
    st->keep_bg = 1;
    st->levels = 255;
    st->col_r = st->col_g = st->col_b = 255;
    int32_t w = at_least1(frame_width), h = at_least1(frame_height);
    for (picmaze_walker& k : st->walkers) {
        k.run_x = crt_rand() % w;
        k.run_y = crt_rand() % h;
        k.dir = crt_rand() % 4;
        // 7 + 0 .. 65 gives 7 to 72 steps; at 20 ms a step the longest run lasts 1440 ms.
        k.run_steps = st->v3 + crt_rand() % st->v4;
        // The first tick replaces -1 with its own time, so the run counts from there and not from
        // the reset.
        k.run_start = -1;
        k.step_ms = st->v5;
        k.strip = st->v6;
    }
    uint32_t** scratch = src_scratch_frame(slot);
    if (scratch && *scratch)
        gfx_clear(*scratch);
}

void picmaze_turn(const picmaze_state* st, picmaze_walker* w, int32_t t)
{
    int32_t fw = at_least1(frame_width), fh = at_least1(frame_height);
    w->run_x = w->x;
    w->run_y = w->y;
    // Adds 0, 1 or 2, so one direction is left out each time: from 3 (up) come 3, 0 or 1, not 2.
    // The sum is 64-bit so that a large dir cannot overflow, and a negative remainder is lifted
    // back into 0 .. 3.
    int32_t d = (int32_t)(((int64_t)w->dir + crt_rand() % 3) % 4);
    if (d < 0)
        d += 4;
    // A direction that would leave the frame is replaced; the first rule
    // that applies counts.
    if (w->x == fw - 1 && d == 0)
        d = fw == 1 ? 0 : 1;
    else if (w->x == 0 && d == 1)
        d = 0;
    else if (w->y == 0 && d == 3)
        d = fh == 1 ? 3 : 2;
    else if (w->y == fh - 1 && d == 2)
        d = 3;
    w->dir = d;
    w->run_steps = st->v3 + crt_rand() % at_least1(st->v4);
    // The step time is copied for the whole run: the place is elapsed time over step time, so
    // using a changed v5 in mid-run would make the walker jump.
    w->step_ms = st->v5;
    w->run_start = t;
}

// One walker: where its run puts it, and a turn at the run's end or at an
// edge.
static void walk(const picmaze_state* st, picmaze_walker* w, int32_t t)
{
    int64_t fw = at_least1(frame_width), fh = at_least1(frame_height);
    if (w->run_start == -1)
        w->run_start = t;
    int64_t e = (int64_t)t - w->run_start;
    int64_t step = at_least1(w->step_ms);
    // The place is left as the last tick stored it. With 7 steps of 20 ms and ticks at 130 and 150
    // ms, the walker stands at step 6 when the run ends, and the next run starts there.
    if (e >= (int64_t)w->run_steps * step) {
        picmaze_turn(st, w, t);
        return;
    }
    // Whole steps only: 50 ms at 20 ms a step is 2. The current place is the fallback for a dir
    // outside 0 .. 3.
    int64_t n = e / step, x = w->x, y = w->y;
    switch (w->dir) {
    case 0: x = (int64_t)w->run_x + n, y = w->run_y; break;
    case 1: x = (int64_t)w->run_x - n, y = w->run_y; break;
    case 2: y = (int64_t)w->run_y + n, x = w->run_x; break;
    case 3: y = (int64_t)w->run_y - n, x = w->run_x; break;
    default: break;
    }
    // Left and top count as met on pixel 0 itself, right and bottom only past the last pixel: in a
    // frame 640 wide, 639 is still inside and 640 is pulled back to 639.
    bool edge = true;
    if (x >= fw)
        x = fw - 1;
    else if (x <= 0)
        x = 0;
    else if (y >= fh)
        y = fh - 1;
    else if (y <= 0)
        y = 0;
    else
        edge = false;
    // Stored before the turn, which takes the new run's start from x and y.
    w->x = src_clamp32(x);
    w->y = src_clamp32(y);
    if (edge)
        picmaze_turn(st, w, t);
}

void picmaze_tick(picmaze_state* st)
{
    // All walkers move, not just the slides drawn, so raising slides brings in walkers that are
    // already under way.
    for (picmaze_walker& w : st->walkers)
        walk(st, &w, engine_time_ms);
}

void src_picmaze_proc(uint8_t cmd, module_ctx* ctx)
{
    picmaze_state* st = src_instance<picmaze_state>(ctx);
    switch (cmd) {
    case MOD_CMD_RESET:
        reset(ctx->slot);
        break;
    case MOD_CMD_TICK:
        if (st)
            picmaze_tick(st);
        break;
    case MOD_CMD_INPUT:
        if (st)
            src_pics_keys(&picmaze_pics, src_key_down(ctx), &st->pic1, &st->pic2);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            picmaze_render(st, ctx->slot, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&picmaze_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            src_lines_load(&picmaze_lines, st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        picmaze_build_panels(ctx);
        break;
    case MOD_CMD_INIT_DONE:
        // The panels take the highest picture number from this list when first built, so it has to
        // be gathered before that.
        src_pics_gather(&picmaze_pics, "picmaze", nullptr);
        break;
    default:
        break;
    }
    src_report(ctx, picmaze_block);
}
