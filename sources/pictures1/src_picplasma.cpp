// The picplasma source: entry, lines and the displaced read of the picture.
#include "sources/pictures1/src_picplasma.h"

#include <cmath>
#include <cstring>

#include "app/engine_state.h"
#include "sources/frame/src_frame.h"

picplasma_state picplasma_block;
src_pic_list picplasma_pics;

#define S picplasma_state
// Saved in this order. Periods load at their panel minimum or above; the
// scale at most 1024, so the displacement never turns negative.
static const src_line picplasma_rows[] = {
    SRC_PIC(S, "pic", pic, SRC_PIC_LAYERS, "Picplasma: image %s not found"),
    SRC_I32(S, "v1", v1, 1, 100000),
    SRC_I32(S, "v2", v2, 0, 100000),
    SRC_I32(S, "v3", v3, 0, 100000),
    SRC_I32(S, "v4", v4, 1, 100000),
    SRC_I32(S, "v5", v5, 1, 100000),
    SRC_I32(S, "v6", v6, 0, 100000),
    SRC_I32(S, "v7", v7, 0, 100000),
    SRC_I32(S, "v8", v8, 0, 1024),
};
#undef S

const src_line_table picplasma_lines = {picplasma_rows,
                                        (int32_t)(sizeof picplasma_rows / sizeof picplasma_rows[0]),
                                        &picplasma_pics};

static void reset()
{
    picplasma_state* st = &picplasma_block;
    memset(st, 0, sizeof *st);
    st->v1 = 5000;
    st->v2 = 1024;
    st->v3 = 4;
    st->v4 = 3000;
    st->v5 = 4000;
    st->v6 = 16;
    st->v7 = 24;
    st->v8 = 1024;
    // Without pictures, layer 2.
    if (src_pics_count(&picplasma_pics) == 0)
        st->pic = -2;
}

// Row y's displacement height d at time t; swing is sin(src_wave_angle(t,
// v5)), the same for every row of a frame.
static int64_t displacement(const picplasma_state* st, int64_t t, int32_t y, double swing)
{
    int64_t h6 = (int64_t)st->v6 * y / 2;
    int64_t lag = src_trunc64(h6 + h6 * swing);
    int64_t h7 = st->v7 / 2;
    int64_t wave = src_trunc64(h7 + h7 * sin(src_wave_angle(t - lag, st->v4)));
    int64_t d = st->v3 + ((st->v8 * wave) >> 10);
    int64_t most = picplasma_height_most(frame_width);
    return d < most ? d : most;
}

int64_t picplasma_height_most(int32_t frame_w)
{
    return frame_w > PICPLASMA_PANEL_HEIGHT_MAX ? frame_w : PICPLASMA_PANEL_HEIGHT_MAX;
}

static void table_fill(int64_t d, int32_t table[256])
{
    for (int32_t k = 0; k < 128; k++)
        table[k] = src_clamp32(k * d / 127);
    for (int32_t k = 128; k < 256; k++)
        table[k] = src_clamp32((255 - k) * d / 127);
}

void picplasma_table(const picplasma_state* st, int64_t t, int32_t y, int32_t table[256])
{
    table_fill(displacement(st, t, y, sin(src_wave_angle(t, st->v5))), table);
}

uint8_t picplasma_wide = 1;

// Rows read at once: each row's read position depends on the pixel it read
// last, so rows taken together keep several reads under way.
#define PICPLASMA_ROWS_AT_ONCE 4

static void render_rows4(const picplasma_state* st, int64_t t, const picture& p, int64_t x0, uint32_t* frame)
{
    const uint32_t* run = pic_px32(&p);
    int64_t run_len = (int64_t)p.width * p.height;
    int32_t table[PICPLASMA_ROWS_AT_ONCE][256];
    int64_t at[PICPLASMA_ROWS_AT_ONCE];
    uint32_t* out[PICPLASMA_ROWS_AT_ONCE];
    for (int32_t y0 = 0; y0 < frame_height; y0 += PICPLASMA_ROWS_AT_ONCE) {
        int32_t rows = frame_height - y0 < PICPLASMA_ROWS_AT_ONCE ? frame_height - y0 : PICPLASMA_ROWS_AT_ONCE;
        for (int32_t r = 0; r < rows; r++) {
            int32_t y = y0 + r;
            picplasma_table(st, t, y, table[r]);
            at[r] = (int64_t)(y % p.height) * p.width + x0;
            out[r] = frame + (size_t)y * frame_width;
        }
        for (int32_t x = 0; x < frame_width; x++)
            for (int32_t r = 0; r < rows; r++) {
                // Past the run's end (or before its start) the read begins anew.
                if (at[r] >= run_len || at[r] < 0)
                    at[r] = 0;
                uint32_t px = run[at[r]];
                out[r][x] = px;
                at[r] += 1 + (int64_t)table[r][px & 255];
            }
    }
}

// The wide walk: PICPLASMA_WIDE rows side by side, each row's table copied
// from a few made for the frame by their height d (a frame's rows share a
// few dozen heights), the same reads and steps as the walk above.
#define PICPLASMA_WIDE 8
#define PICPLASMA_TABLES 32

struct plasma_tables {
    int64_t d[PICPLASMA_TABLES];
    uint8_t made[PICPLASMA_TABLES];
    int32_t table[PICPLASMA_TABLES][256];
};

static const int32_t* table_for(plasma_tables* k, int64_t d)
{
    size_t i = (size_t)((uint64_t)d % PICPLASMA_TABLES);
    if (!k->made[i] || k->d[i] != d) {
        table_fill(d, k->table[i]);
        k->d[i] = d;
        k->made[i] = 1;
    }
    return k->table[i];
}

// N rows side by side from their start positions at, row r taking table[r]
// and writing out + r x stride.
template <int N>
static void walk_rows(const uint32_t* run, uint64_t run_len, const int64_t* at_in, const int32_t (*table)[256],
                      uint32_t* out, size_t stride, int32_t w)
{
    int64_t at[N];
    for (int r = 0; r < N; r++)
        at[r] = at_in[r];
    for (int32_t x = 0; x < w; x++) {
#pragma GCC unroll 8
        for (int r = 0; r < N; r++) {
            // Past the run's end (or before its start) the read begins anew.
            if ((uint64_t)at[r] >= run_len)
                at[r] = 0;
            uint32_t px = run[at[r]];
            out[r * stride + x] = px;
            at[r] += 1 + (int64_t)table[r][px & 255];
        }
    }
}

static void render_wide(const picplasma_state* st, int64_t t, const picture& p, int64_t x0, uint32_t* frame)
{
    const uint32_t* run = pic_px32(&p);
    uint64_t run_len = (uint64_t)p.width * (uint64_t)p.height;
    size_t stride = (size_t)frame_width;
    double swing = sin(src_wave_angle(t, st->v5));
    plasma_tables tables;
    memset(tables.made, 0, sizeof tables.made);
    // Each row's own copy of its table, side by side for the walk.
    int32_t table[PICPLASMA_WIDE][256];
    int64_t table_d[PICPLASMA_WIDE];
    uint8_t table_set[PICPLASMA_WIDE] = {};
    int64_t at[PICPLASMA_WIDE];
    for (int32_t y0 = 0; y0 < frame_height; y0 += PICPLASMA_WIDE) {
        int32_t rows = frame_height - y0 < PICPLASMA_WIDE ? frame_height - y0 : PICPLASMA_WIDE;
        for (int32_t r = 0; r < rows; r++) {
            int32_t y = y0 + r;
            int64_t d = displacement(st, t, y, swing);
            if (!table_set[r] || table_d[r] != d) {
                memcpy(table[r], table_for(&tables, d), sizeof table[r]);
                table_d[r] = d;
                table_set[r] = 1;
            }
            at[r] = (int64_t)(y % p.height) * p.width + x0;
        }
        uint32_t* out = frame + (size_t)y0 * stride;
        if (rows == PICPLASMA_WIDE)
            walk_rows<PICPLASMA_WIDE>(run, run_len, at, table, out, stride, frame_width);
        else
            for (int32_t r = 0; r < rows; r++)
                walk_rows<1>(run, run_len, at + r, table + r, out + r * stride, stride, frame_width);
    }
}

void picplasma_render(const picplasma_state* st, int32_t slot, uint32_t* frame)
{
    picture p;
    if (!src_pics_resolve(&picplasma_pics, slot, st->pic, &p))
        return;
    int64_t t = engine_time_ms;
    int64_t h2 = st->v2 / 2;
    int64_t x0 = src_trunc64(h2 + h2 * sin(src_wave_angle(t, st->v1)));
    if (picplasma_wide)
        render_wide(st, t, p, x0, frame);
    else
        render_rows4(st, t, p, x0, frame);
}

void src_picplasma_proc(uint8_t cmd, module_ctx* ctx)
{
    picplasma_state* st = src_instance<picplasma_state>(ctx);
    switch (cmd) {
    case MOD_CMD_RESET:
        reset();
        break;
    case MOD_CMD_INPUT:
        if (st)
            src_pics_keys(&picplasma_pics, src_key_down(ctx), &st->pic, nullptr);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            picplasma_render(st, ctx->slot, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&picplasma_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            src_lines_load(&picplasma_lines, st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        picplasma_build_panels(ctx);
        break;
    case MOD_CMD_INIT_DONE:
        src_pics_gather(&picplasma_pics, "picplasma", nullptr);
        break;
    default:
        break;
    }
    src_report(ctx, picplasma_block);
}
