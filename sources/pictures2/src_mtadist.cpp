// The mtadist source: defaults, keys, parameter lines and the column
// distortion.
#include "sources/pictures2/src_mtadist.h"

#include <cmath>
#include <cstdlib>

#include "app/engine_numeric.h"
#include "gfx/gfx_fill.h"
#include "sources/frame/src_frame.h"

// Renders in two stages: a pass over the columns works out a source column, a first row and a row
// step for each, then a pass over the rows copies pixels through those tables. The engine clock
// drives the waves and the scroll, while the spectrum sets the divisors and the pushes.
// src_mtadist_proc routes the module commands; the picture list is gathered at MOD_CMD_INIT_DONE,
// and while it is empty the render only clears the frame.
mtadist_state mtadist_block;
src_pic_list mtadist_pics;

static const char* const mtadist_source = "mtadist";

// The spectrum levels summed for the divisors.
#define MTADIST_SUM_LEVELS 1024
// Windows show at least this many rows.
#define MTADIST_WINDOW_MIN 32

#define S mtadist_state
// Saved in this order. "pic" is looked up by name first, then taken as a
// number of the choice range; nothing is logged.
static const src_line mtadist_rows[] = {
    SRC_PIC(S, "pic", pic, SRC_PIC_LAYERS | SRC_PIC_NAME_FIRST | SRC_PIC_INDEX_AFTER, nullptr),
    SRC_I32(S, "div1_add", div1_add, 0, 64),
    SRC_I32(S, "div1_mul", div1_mul, 0, 4096),
    SRC_I32(S, "div2_add", div2_add, 0, 64),
    SRC_I32(S, "div2_mul", div2_mul, 0, 4096),
    SRC_I32(S, "time1", time1, 1, 60000),
    SRC_I32(S, "time1_mul", time1_mul, 0, 64),
    SRC_I32(S, "time1_amp", time1_amp, 0, 2048),
    SRC_I32(S, "time2", time2, 1, 60000),
    SRC_I32(S, "time2_amp", time2_amp, 0, 2048),
    SRC_I32(S, "time2_fft_mul", time2_fft_mul, 1, 30000),
    SRC_I32(S, "hor_shift_speed", hor_shift_speed, 1, 128),
    SRC_I32(S, "hor_fft_mul", hor_fft_mul, 0, 60000),
};
#undef S

const src_line_table mtadist_lines = {mtadist_rows, (int32_t)(sizeof mtadist_rows / sizeof mtadist_rows[0]),
                                      &mtadist_pics};

// Writes mtadist_block directly rather than the caller's instance, so it also works when there is
// none.
static void reset()
{
    mtadist_state* st = &mtadist_block;
    st->div1_add = 10;
    st->div1_mul = 256;
    st->div2_add = 0;
    st->div2_mul = 256;
    st->time1 = 4000;
    st->time1_mul = 3;
    st->time1_amp = 360;
    st->time2 = 6000;
    st->time2_amp = 360;
    st->time2_fft_mul = 5;
    st->hor_shift_speed = 25;
    st->hor_fft_mul = 5;
    st->pic = 0;
}

// Cache pictures at least the render size.
static int accept(const picture* p)
{
    // For list pictures this keeps ph - fh in the render at zero or more, so the window's rest
    // height is the picture's surplus of rows over the frame.
    return p->width >= frame_width && p->height >= frame_height;
}

// Level i of the spectrum; past the engine's table a level reads 0.
static double level(const float* levels, int64_t i)
{
    return i >= 0 && i < ENGINE_SPECTRUM_LEVELS ? levels[i] : 0.0;
}

// A period's phase angle from a remainder taken in single precision.
static double angle(int64_t r, int64_t period)
{
    // Callers take the remainder first, so r stays below the period however far the clock has run;
    // with periods up to 60000 it is exact in single precision.
    return (double)(float)r * SRC_TWO_PI / (double)period;
}

// The gain counts 1/256: mul 256, add 10 and a sum of 3.7 give 13. The result is held to at least
// 1 because column numbers are divided by it.
static int64_t divisor(int32_t mul, int32_t add, float sum)
{
    int64_t d = src_trunc64((double)mul * 0.00390625 * sum + add);
    return d < 1 ? 1 : d;
}

void mtadist_render(const mtadist_state* st, int32_t slot, uint32_t* frame)
{
    if (!frame)
        return;
    picture p{};
    // The count is tested first, so an empty list clears the frame even when a layer is chosen.
    if (src_pics_count(&mtadist_pics) == 0 || !src_pics_resolve(&mtadist_pics, slot, st->pic, &p)) {
        gfx_clear(frame);
        return;
    }
    const int64_t fw = frame_width, fh = frame_height, pw = p.width, ph = p.height, t = engine_time_ms;
    // The column tables have a fixed size and the row step divides by fh; here the frame is left
    // as it was.
    if (fw > MTADIST_COLS_MAX || fh < 1)
        return;
    const float* levels = engine_spectrum();
    float sum = 0;
    for (int i = 0; i < MTADIST_SUM_LEVELS; i++)
        sum += levels[i];
    const int64_t d1 = divisor(st->div1_mul, st->div1_add, sum), d2 = divisor(st->div2_mul, st->div1_add, sum);
    const int64_t time1 = st->time1 > 0 ? st->time1 : 1, time2 = st->time2 > 0 ? st->time2 : 1;
    const int64_t shift = st->hor_shift_speed > 0 ? st->hor_shift_speed : 1;
    // One pixel every shift milliseconds: at 25, a time of 1000 ms gives 40, wrapped to the
    // picture's width.
    const int64_t base = (t / shift) % pw;

    // Per column: the source column, the first window row and the row step,
    // both 16.16.
    int32_t col[MTADIST_COLS_MAX];
    uint32_t row[MTADIST_COLS_MAX], step[MTADIST_COLS_MAX];
    for (int64_t x = 0; x < fw; x++) {
        double a = sin(angle((st->time1_mul * x + t) % time1, time1));
        // The integer division gives d1 neighbouring columns the same level: with d1 at 13,
        // columns 0 to 12 read level 0.
        int64_t push = src_trunc64(level(levels, x / d1) * st->time2_fft_mul);
        double b = sin(angle((push + t) % time2, time2));
        int64_t h = src_trunc64(a * st->time1_amp + (double)(ph - fh) + b * st->time2_amp);
        // The order of the three bounds matters: a picture of 32 rows or fewer pulls the minimum
        // back down to ph - 1, and the last test still leaves one row when ph is 1.
        if (h < MTADIST_WINDOW_MIN)
            h = MTADIST_WINDOW_MIN;
        if (h >= ph - 1)
            h = ph - 1;
        if (h < 1)
            h = 1;
        int64_t c = src_trunc64(level(levels, x / d2) * st->hor_fft_mul) + base + x;
        int64_t v = c < 0 ? -c : c;
        // Mirrored at the right edge.
        if (v >= pw)
            v = 2 * pw - 1 - v;
        // Positions past twice the width are negative here and wrap instead of mirroring again:
        // with pw 100, 130 has become 69, while 250 has become -51 and ends as 49.
        v %= pw;
        col[x] = (int32_t)(v < 0 ? v + pw : v);
        // With ph 600, fh 480 and both sines at 0, h is 120: the step is 16384, a quarter row, the
        // start is row 240 and the last output row reads row 359. Rounding the step down keeps the
        // reads inside the window.
        step[x] = (uint32_t)((h << 16) / fh);
        row[x] = (uint32_t)(((ph - h) / 2) << 16);
    }
    // Row by row, each column stepping through its window.
    const uint32_t* src = pic_px32(&p);
    for (int64_t y = 0; y < fh; y++) {
        uint32_t* out = frame + y * fw;
        for (int64_t x = 0; x < fw; x++) {
            out[x] = src[(size_t)(row[x] >> 16) * pw + col[x]];
            // The position moves on after each pixel, so the rows must be drawn from top to bottom
            // and the tables serve a single frame.
            row[x] += step[x];
        }
    }
}

void src_mtadist_proc(uint8_t cmd, module_ctx* ctx)
{
    mtadist_state* st = src_instance<mtadist_state>(ctx);
    switch (cmd) {
    case MOD_CMD_RESET:
        reset();
        break;
    case MOD_CMD_INPUT:
        if (st) {
            uint8_t key = src_key_down(ctx);
            // W steps up and Q down; the lower bound lets the choice go below 0 into the layers.
            if (key == 'Q' || key == 'W')
                st->pic = src_pics_step(&mtadist_pics, st->pic, key == 'W' ? 1 : -1, SRC_PICS_LAYER_LOWEST);
        }
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target)
            mtadist_render(st, ctx->slot, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&mtadist_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            src_lines_load(&mtadist_lines, st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        mtadist_build_panels(ctx);
        break;
    case MOD_CMD_INIT_DONE:
        // The limit has to be in place before the gathering fills the list.
        mtadist_pics.limit = MTADIST_PICS_MAX;
        src_pics_gather(&mtadist_pics, mtadist_source, accept);
        break;
    default:
        break;
    }
    src_report(ctx, mtadist_block);
}
