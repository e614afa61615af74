// The spectrum source's entry: the models at start-up, the defaults, the
// tick, the level table and the render by mode, and the brightness lines of
// mode 1.
#include "sources/view3d/src_spectrum.h"

#include <cmath>
#include <cstring>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "gfx/gfx_fill.h"
#include "r3d/model3d_build.h"
#include "r3d/model3d_file.h"
#include "sources/frame/src_frame.h"

spectrum_state spectrum_block;
float spectrum_levels[SPECTRUM_LEVELS];
spectrum_model_pair spectrum_models[SPECTRUM_MODEL_PAIRS];
const char* const spectrum_model_files[SPECTRUM_MODEL_PAIRS] = {
    "spectrum\\sphere.3d", "spectrum\\geosph.3d", "spectrum\\pyramid.3d", "spectrum\\line_128.3d",
    "spectrum\\plane.3d",
};
r3d_mat4 spectrum_camera;
plat_mutex spectrum_render_lock;
int32_t spectrum_outline_opacity[R3D_CALLBACK_CHANNELS];

void spectrum_defaults(spectrum_state* st)
{
    *st = {};
    st->mouse_x = 320;
    st->mouse_y = 240;
    st->outline_opacity = 16;
    st->patterns = SPECTRUM_BARS_HORIZONTAL;
    st->bar_gain = 500;
    st->line_mode = SPECTRUM_LINE_COLUMN;
    st->line_blue = st->line_green = st->line_red = 1;
    st->deform_gain = 3.0f;
}

void spectrum_models_clear()
{
    for (spectrum_model_pair& p : spectrum_models) {
        model3d_free(&p.base);
        model3d_free(&p.work);
    }
}

// Each file twice, base then work copy; a file that does not load leaves
// its pair empty and the start-up goes on.
static void load_models()
{
    spectrum_models_clear();
    for (int32_t i = 0; i < SPECTRUM_MODEL_PAIRS; i++) {
        model3d_load(spectrum_model_files[i], &spectrum_models[i].base);
        model3d_load(spectrum_model_files[i], &spectrum_models[i].work);
    }
    r3d_mat_identity(&spectrum_camera);
    r3d_mat_translate(&spectrum_camera, 0.0f, 0.0f, -300.0f);
}

void spectrum_tick(spectrum_state* st, uint8_t elapsed)
{
    for (int32_t i = 0; i < elapsed; i++)
        st->angle = (float)((double)st->angle + (st->reverse ? -0.0005 : 0.0005));
    int64_t o = ((int64_t)st->scroll_offset + st->scroll_speed) % SPECTRUM_LEVELS;
    st->scroll_offset = (int32_t)(o < 0 ? o + SPECTRUM_LEVELS : o);
}

void spectrum_fill_levels(const spectrum_state* st, const float* engine_levels)
{
    // A slot's offset is kept in 0..1023 by the tick; any other value is
    // brought there the same way.
    int64_t o = (int64_t)st->scroll_offset % SPECTRUM_LEVELS;
    if (o < 0)
        o += SPECTRUM_LEVELS;
    const float floor = st->level_floor;
    for (int32_t i = 0; i < SPECTRUM_LEVELS; i++) {
        float v = engine_levels[(i + o) % SPECTRUM_LEVELS];
        if (floor != 0.0f) {
            v = v - floor;
            if (v < 0.0f)
                v = 0.0f;
        }
        spectrum_levels[i] = v;
    }
}

// Brightness of a level: its square root times 2000, truncated, at most
// 255; a negative (or not a number) level gives 0.
static uint8_t brightness(float level)
{
    if (!(level > 0.0f))
        return 0;
    float w = std::sqrt(level) * 2000.0f;
    return w >= 255.0f ? 255 : (uint8_t)(int32_t)w;
}

// The bin of position p on a line through the mouse coordinate m: outward
// from m in both directions, bin 0 next to it; the crossing itself shows
// bin 0 too.
static int64_t line_bin(int64_t p, int64_t m)
{
    if (p < m)
        return m - 1 - p;
    if (p > m)
        return p - m - 1;
    return 0;
}

// Pixel 640 r + c of the target, written only inside the 640 x 480 layout
// and the frame, and only for a bin of the level table.
static void put_line_pixel(const spectrum_state* st, uint32_t* target, int64_t r, int64_t c, int64_t bin)
{
    if (c < 0 || c >= SPECTRUM_LAYOUT_W || r < 0 || r >= SPECTRUM_LAYOUT_H)
        return;
    if (bin < 0 || bin >= SPECTRUM_LEVELS)
        return;
    const int64_t i = SPECTRUM_LAYOUT_W * r + c;
    if (i >= (int64_t)engine_frame_pixels())
        return;
    const uint8_t w = brightness(spectrum_levels[bin]);
    uint8_t* px = (uint8_t*)&target[i];
    if (st->line_blue)
        px[0] = w;
    if (st->line_green)
        px[1] = w;
    if (st->line_red)
        px[2] = w;
}

void spectrum_draw_lines(spectrum_state* st, uint32_t* target)
{
    if (st->clear)
        gfx_clear(target);
    const int64_t mx = st->mouse_x, my = st->mouse_y;
    if (st->line_mode & SPECTRUM_LINE_COLUMN)
        for (int64_t r = 0; r < SPECTRUM_LAYOUT_H; r++)
            put_line_pixel(st, target, r, mx, line_bin(r, my));
    if (st->line_mode & SPECTRUM_LINE_ROW)
        for (int64_t c = 0; c < SPECTRUM_LAYOUT_W; c++)
            put_line_pixel(st, target, my, c, line_bin(c, mx));
}

static void spectrum_render(spectrum_state* st, int32_t slot, uint32_t* target)
{
    std::lock_guard<plat_mutex> hold(spectrum_render_lock);
    spectrum_fill_levels(st, engine_spectrum());
    switch (st->mode) {
    case 0: spectrum_draw_mirror_bars(st, target); break;
    case 1: spectrum_draw_lines(st, target); break;
    case 4: spectrum_draw_object(st, slot, target); break;
    default: break;
    }
}

void src_spectrum_proc(uint8_t cmd, module_ctx* ctx)
{
    spectrum_state* st = src_instance<spectrum_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        load_models();
        break;
    case MOD_CMD_RESET:
        spectrum_defaults(&spectrum_block);
        break;
    case MOD_CMD_TICK:
        if (st)
            spectrum_tick(st, ctx->arg);
        break;
    case MOD_CMD_INPUT:
        if (st)
            spectrum_input(st, ctx);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            spectrum_render(st, ctx->slot, *ctx->target);
        break;
    default:
        break;
    }
    src_report(ctx, spectrum_block);
}
