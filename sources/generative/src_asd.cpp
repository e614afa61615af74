#include "sources/generative/src_asd.h"

#include <cmath>
#include <cstring>

#include "app/engine_state.h"
#include "app/parse.h"
#include "demokit/kit3d.h"
#include "gfx/gfx_fill.h"
#include "mixer/fader_maps.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_lines.h"

#define ASD_MASK_MAP 1
#define ASD_KEY_FIELD 32

asd_state asd_block;
int32_t asd_last_time_base;
asd_kit_calls asd_kit = {kit3d_run_frame, kit3d_frame_pixels};

// Saved in this order after "keep_time": "fx" restarts the time settings, so
// "time_wrap" and "time_shift" follow it. The control values and their
// swings count 1024 for 1.0; periods are ms (below 1 they count as 1), the
// time swings ms; the speed thousandths of real time, up to a thousand times
// either way, and its multiplier as many as the panel sets either way.
#define S asd_state
#define CONTROL(key, field) SRC_I32(S, key, field, SRC_SCALE_LO(1024), SRC_SCALE_HI(1024))
#define PERIOD(key, field) SRC_I32(S, key, field, 0, SRC_MS_HI)
#define ASD_SPEED_HI 1000000
static const src_line asd_rows[] = {
    SRC_I32(S, "fx", fx, 0, 255),
    SRC_I32(S, "time_wrap", time_wrap, 0, 255),
    SRC_I32(S, "time_shift", time_shift, 0, 128000),
    CONTROL("slider1", slider1),
    CONTROL("slider2", slider2),
    CONTROL("slider3", slider3),
    PERIOD("sld1_per", sld1_per),
    CONTROL("sld1_amp", sld1_amp),
    PERIOD("sld2_per", sld2_per),
    CONTROL("sld2_amp", sld2_amp),
    PERIOD("sld3_per", sld3_per),
    CONTROL("sld3_amp", sld3_amp),
    PERIOD("time_per", time_per),
    SRC_I32(S, "time_amp", time_amp, -SRC_MS_HI, SRC_MS_HI),
    PERIOD("time2_per", time2_per),
    SRC_I32(S, "time2_amp", time2_amp, -SRC_MS_HI, SRC_MS_HI),
    SRC_I32(S, "speed", speed, -ASD_SPEED_HI, ASD_SPEED_HI),
    SRC_I32(S, "scratch", scratch, SRC_POS_LO, SRC_POS_HI),
    SRC_I32(S, "speed_mul", speed_mul, -255, 255),
};
#undef CONTROL
#undef PERIOD
#undef S
const src_line_table asd_lines = {asd_rows, (int32_t)(sizeof asd_rows / sizeof asd_rows[0]), nullptr};

// Periods and the wrap length below 1 count as 1.
static int64_t at_least_1(int32_t v)
{
    return v < 1 ? 1 : v;
}

static double wobble(int32_t period, int32_t now)
{
    return sin(src_wave_angle(now, at_least_1(period)));
}

int32_t asd_time_position(const asd_state* st, int32_t now)
{
    if (st->pause)
        return st->time_shift;
    // The running part: speed x multiplier x elapsed ms, in thousandths,
    // wrapped by remainder (taking the product's sign). The product is
    // exact in 128 bits whatever the loaded values.
    const __int128 product = (__int128)st->speed * st->speed_mul * ((int64_t)now - st->time_base);
    const int64_t running = (int64_t)((product / 1000) % ((__int128)at_least_1(st->time_wrap) * 1000));
    const double t = (double)st->time_shift + st->time_amp * wobble(st->time_per, now) +
                     st->time2_amp * wobble(st->time2_per, now) + (double)running;
    return src_clamp32(src_trunc64(t));
}

float asd_control(int32_t slider, int32_t amp, int32_t period, int32_t now)
{
    return (float)((double)((float)slider / 1024.0f) + amp / 1024.0 * wobble(period, now));
}

// The kit's picture into the target: the overlap of the two sizes copied,
// the rest of the target cleared; no picture clears it all.
static void copy_kit_frame(uint32_t* target, const uint8_t* pixels)
{
    if (!pixels) {
        gfx_clear(target);
        return;
    }
    const int32_t w = frame_width < KIT3D_FRAME_W ? frame_width : KIT3D_FRAME_W;
    const int32_t h = frame_height < KIT3D_FRAME_H ? frame_height : KIT3D_FRAME_H;
    if (w != frame_width || h != frame_height)
        gfx_clear(target);
    for (int32_t y = 0; y < h; y++)
        memcpy(target + (size_t)y * frame_width, pixels + (size_t)y * KIT3D_FRAME_W * 4, (size_t)w * 4);
}

// The live mask: fader map 1 = 255 - the frame's alpha, and its thumbnail
// after it. Only into an 8-bit map of the render size.
static void write_mask(const uint32_t* frame)
{
    fader_map_entry& m = fader_maps[ASD_MASK_MAP];
    if (m.map.kind != PIC_8BIT || !m.map.pixels || m.map.width != frame_width || m.map.height != frame_height)
        return;
    uint8_t* map = pic_px8(&m.map);
    const size_t n = engine_frame_pixels();
    for (size_t i = 0; i < n; i++)
        map[i] = (uint8_t)(255 - (frame[i] >> 24));
    if (m.thumb.kind == PIC_8BIT && m.thumb.pixels && m.thumb.width == GFX_THUMB8_W &&
        m.thumb.height == GFX_THUMB8_H)
        gfx_thumb8_32x24(map, pic_px8(&m.thumb));
}

static void asd_render(asd_state* st, uint32_t* target, int32_t slot)
{
    // Only slot 0 moves the kit; other slots show its last picture.
    if (slot != 0) {
        copy_kit_frame(target, asd_kit.frame_pixels());
        return;
    }
    const int32_t now = engine_time_ms;
    const int32_t t = asd_time_position(st, now);
    const float c1 = asd_control(st->slider1, st->sld1_amp, st->sld1_per, now);
    const float c2 = asd_control(st->slider2, st->sld2_amp, st->sld2_per, now);
    const float c3 = asd_control(st->slider3, st->sld3_amp, st->sld3_per, now);
    asd_kit.run_frame(st->fx, (float)t / 1000.0f, (float)now / 1000.0f, c1, c2, c3);
    const uint8_t* pixels = asd_kit.frame_pixels();
    copy_kit_frame(target, pixels);
    asd_last_time_base = st->time_base;
    if (pixels)
        write_mask(target);
}

static void asd_save(const asd_state* st, line_writer writer)
{
    if (!writer)
        return;
    if (st->keep_time)
        writer("keep_time");
    src_lines_save(&asd_lines, st, writer);
}

static void asd_load(asd_state* st, const char* line)
{
    if (!line)
        return;
    const src_line* row = src_lines_load(&asd_lines, st, line);
    if (row == &asd_rows[0]) {
        // A new scene starts its time again, or continues the time of the
        // instance last rendered.
        st->time_base = st->keep_time ? asd_last_time_base : engine_time_ms;
        st->time_shift = 0;
        st->time_wrap = 60;
        return;
    }
    if (row)
        return;
    char key[ASD_KEY_FIELD];
    parse_field0(line, key, sizeof key);
    if (strcmp(key, "keep_time") == 0)
        st->keep_time = 1;
}

static void asd_reset()
{
    asd_state& b = asd_block;
    b.fx = 0;
    b.time_base = engine_time_ms;
    b.time_wrap = 60;
    b.sld1_per = b.sld2_per = b.sld3_per = 1;
    b.time_per = b.time2_per = 1;
    b.speed = 1000;
    b.scratch = 0;
    b.speed_mul = 1;
    b.keep_time = 0;
}

int32_t asd_fx_get()
{
    return asd_block.fx;
}

void asd_fx_set(int32_t v)
{
    asd_block.fx = v;
}

void asd_restart(int32_t link)
{
    if (link == 0)
        asd_block.time_base = engine_time_ms;
}

void src_asd_proc(uint8_t cmd, module_ctx* ctx)
{
    asd_state* st = src_instance<asd_state>(ctx);
    switch (cmd) {
    case MOD_CMD_RESET:
        asd_reset();
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            asd_render(st, *ctx->target, ctx->slot);
        break;
    case MOD_CMD_SAVE:
        if (st)
            asd_save(st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            asd_load(st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        asd_build_panels(ctx);
        break;
    default:
        break;
    }
    src_report(ctx, asd_block);
}
