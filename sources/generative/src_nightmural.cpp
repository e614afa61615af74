/*
 * Scrolls six picture layers left at their own speeds and draws them over a frame. The start-up
 * command loads the pictures into one shared array, the tick command changes the offsets of the
 * instance it is given, and the render command reads those offsets without changing them. Reset
 * and the pan pad work on nightmural_block. Tick and render must use the same repeat periods, or a
 * layer would jump when its offset wraps.
 */
#include "sources/generative/src_nightmural.h"

#include <cmath>
#include <cstring>

#include "app/engine_trunc.h"
#include "config/picture_load.h"
#include "gfx/sprite.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_panel.h"

nightmural_state nightmural_block;
picture nightmural_layer[NIGHTMURAL_LAYERS];

const char* const nightmural_files[NIGHTMURAL_LAYERS] = {
    "nightmural\\00-obloha.tga", "nightmural\\01-stars.tga", "nightmural\\02-mesiac.tga",
    "nightmural\\03-hory.tga",   "nightmural\\04-dedina.tga", "nightmural\\05-skala.tga",
};

// Pixels a millisecond each layer scrolls left.
static const double nightmural_speed[NIGHTMURAL_LAYERS] = {0.015, 0.0005, 0.005, 0.025, 0.05, 0.075};
static const int32_t nightmural_base_y[NIGHTMURAL_LAYERS] = {0, 0, 0, -420, -440, -400};

int32_t nightmural_period(int32_t layer)
{
    return layer == 5 ? 2300 : 1900;
}

void nightmural_reset(nightmural_state* st)
{
    memset(st, 0, sizeof *st);
    memcpy(st->base_y, nightmural_base_y, sizeof st->base_y);
}

// A drift that stops at its floor (none for the moon).
static float drift(float y, int32_t tick, double rate, double floor)
{
    const double v = (double)y - tick * rate;
    return (float)(v < floor ? floor : v);
}

void nightmural_tick(nightmural_state* st, int32_t tick)
{
    for (int32_t i = 0; i < NIGHTMURAL_LAYERS; i++) {
        const double period = nightmural_period(i);
        float x = (float)((double)st->x[i] - tick * nightmural_speed[i]);
        // A tick moves a layer less than a period; a pasted offset may lie
        // anywhere, so the wrap is a remainder.
        if (!std::isfinite(x))
            x = 0.0f;
        else if (x < -period)
            x = (float)fmod((double)x, period);
        // fmod keeps the sign of its first argument: with a period of 1900, -1901.5 becomes -1.5,
        // which is where the second copy stood, so the wrap does not show.
        st->x[i] = x;
    }
    st->y[0] = drift(st->y[0], tick, 0.002, -400.0);
    st->y[2] = drift(st->y[2], tick, 0.002, -HUGE_VAL);
    // From rest, 0.001 a millisecond reaches -40 after about 40000 ms. Layers 1, 3 and 4 have no
    // vertical drift.
    st->y[5] = drift(st->y[5], tick, 0.001, -40.0);
}

void nightmural_render(const nightmural_state* st, uint32_t* frame)
{
    for (int32_t i = 0; i < NIGHTMURAL_LAYERS; i++) {
        const picture* pic = &nightmural_layer[i];
        if (!pic->pixels || pic->kind != PIC_32BIT)
            continue;
        // The sum is made in 64 bits so that extreme offsets cannot overflow; src_clamp32 brings
        // it back to 32 bits for the blit.
        const int64_t y = (int64_t)st->base_y[i] + engine_trunc32(st->y[i]) - st->pan_y;
        // Three copies fill the space to the right of a scrolled layer: an offset of -100 with a
        // period of 1900 and no pan puts them at -100, 1800 and 3700.
        for (int32_t j = 0; j < 3; j++) {
            const int64_t x = (int64_t)engine_trunc32(st->x[i]) + (int64_t)nightmural_period(i) * j - st->pan_x;
            gfx_blit_sprite(frame, src_clamp32(x), src_clamp32(y), -1, -1, pic, 0, 0, 1, 0, 255);
        }
    }
}

static gui_xy_pad pad = SRC_PAD(65, 65, 0, 640, 0, 360, 0, 0, &nightmural_block.pan_x, &nightmural_block.pan_y,
                                nullptr);
static const src_panel_element elements[] = {{1, 0, &pad, GUI_KIND_XY_PAD}};
static src_panel panel;

void src_nightmural_proc(uint8_t cmd, module_ctx* ctx)
{
    // st can be null, so tick and render test it first.
    nightmural_state* st = src_instance<nightmural_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        // The loader logs a missing picture; a start-up again loads afresh.
        for (int32_t i = 0; i < NIGHTMURAL_LAYERS; i++) {
            dpack_picture_release(&nightmural_layer[i]);
            dpack_load_picture(nightmural_files[i], &nightmural_layer[i], -1, -1);
        }
        break;
    case MOD_CMD_RESET:
        nightmural_reset(&nightmural_block);
        break;
    case MOD_CMD_TICK:
        if (st)
            nightmural_tick(st, ctx->arg);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            nightmural_render(st, *ctx->target);
        break;
    case MOD_CMD_BUILD_GUI:
        src_panel_build_one(&panel, "BLACK", nullptr, 0, elements, 1, ctx);
        break;
    default:
        break;
    }
    src_report(ctx, nightmural_block);
}
