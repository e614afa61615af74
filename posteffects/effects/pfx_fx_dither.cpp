// The dither effect: every pixel becomes the high or the low colour by its
// mean against a threshold matrix laid over the frame. Four matrices are
// constant; type 4 is drawn anew on every run. The level pulls the matrix
// toward 128 (at 128 the dither is a plain threshold).
#include <algorithm>
#include <cstring>

#include "app/engine_state.h"
#include "platform/plat_rand.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_colour.h"
#include "posteffects/effects/pfx_fx_frame.h"
#include "posteffects/kernels/pfx_kernels.h"
#include "posteffects/pfx_buffers.h"

#define DITHER_LEVEL_MAX 128

// Types 0 and 1: the entry for pixel (x, y) is [(x mod 4) x 4 + y mod 4].
static const uint8_t dither4[2][16] = {
    {0, 192, 48, 240, 128, 64, 176, 112, 32, 224, 16, 208, 160, 96, 144, 80},
    {16, 80, 144, 32, 128, 192, 208, 96, 64, 240, 224, 160, 0, 176, 112, 48},
};

// Type 2: row y mod 8, column x mod 8.
static const uint8_t dither8[8][8] = {
    {255, 235, 214, 197, 191, 197, 214, 235}, {235, 203, 171, 146, 137, 146, 171, 203},
    {214, 171, 128, 94, 82, 94, 128, 171},    {197, 146, 94, 52, 33, 52, 94, 146},
    {191, 137, 82, 33, 0, 33, 82, 137},       {197, 146, 94, 52, 33, 52, 94, 146},
    {214, 171, 128, 94, 82, 94, 128, 171},    {235, 203, 171, 146, 137, 146, 171, 203},
};

// Type 3: row y mod 16, column x mod 16.
static const uint8_t dither16[16][16] = {
    {255, 244, 228, 219, 210, 202, 195, 191, 189, 191, 195, 202, 210, 219, 228, 244},
    {244, 227, 215, 203, 191, 180, 172, 167, 165, 166, 172, 180, 190, 203, 215, 228},
    {229, 215, 200, 185, 170, 157, 146, 139, 137, 140, 147, 157, 170, 184, 200, 216},
    {219, 203, 185, 166, 148, 133, 121, 114, 110, 113, 121, 133, 149, 167, 184, 203},
    {210, 191, 171, 149, 128, 111, 96, 87, 83, 86, 95, 110, 128, 149, 170, 191},
    {201, 179, 157, 133, 110, 89, 73, 61, 57, 61, 72, 90, 111, 132, 157, 180},
    {195, 171, 146, 121, 95, 73, 53, 39, 34, 39, 53, 73, 95, 121, 146, 172},
    {191, 167, 140, 113, 86, 61, 39, 21, 15, 22, 39, 62, 87, 113, 140, 166},
    {189, 165, 137, 111, 84, 57, 34, 14, 0, 14, 34, 57, 84, 110, 138, 165},
    {190, 166, 140, 114, 87, 62, 39, 22, 14, 22, 39, 61, 87, 113, 140, 167},
    {194, 171, 147, 121, 95, 73, 53, 39, 34, 39, 53, 72, 95, 121, 147, 171},
    {202, 180, 157, 133, 110, 89, 72, 62, 58, 61, 72, 90, 111, 133, 157, 180},
    {210, 191, 170, 148, 128, 111, 95, 87, 84, 86, 95, 110, 128, 148, 170, 190},
    {219, 202, 184, 166, 148, 133, 122, 113, 111, 113, 122, 133, 148, 166, 184, 203},
    {228, 215, 200, 184, 171, 157, 146, 140, 138, 140, 146, 157, 171, 184, 200, 215},
    {244, 227, 216, 203, 190, 180, 172, 166, 164, 167, 171, 180, 191, 203, 215, 227},
};

// Type 4: the values 1..255 each put into a cell drawn at random until it
// finds one still 0, so one cell stays 0.
static void dither_random(uint8_t m[256])
{
    memset(m, 0, 256);
    for (int v = 1; v < 256; v++) {
        int cell;
        do
            cell = crt_rand() % 256;
        while (m[cell] != 0);
        m[cell] = (uint8_t)v;
    }
}

int pfx_dither_matrix(uint8_t type, uint8_t m[256])
{
    switch (type) {
    case 0:
    case 1:
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++)
                m[y * 4 + x] = dither4[type][x * 4 + y];
        return 4;
    case 2:
        memcpy(m, dither8, 64);
        return 8;
    case 3:
        memcpy(m, dither16, 256);
        return 16;
    case 4:
        dither_random(m);
        return 16;
    default:
        return 0;
    }
}

uint8_t pfx_dither_pull(int m, int level)
{
    return (uint8_t)((128 * level + (128 - level) * m - 16384) / 128 + 128);
}

void pfx_fx_dither(module_ctx* ctx)
{
    uint32_t* frame = pfx_fx_colour_frame(ctx);
    if (!frame)
        return;
    pfx_record* r = (pfx_record*)ctx->instance;
    const uint32_t high = pfx_fx_colour_word(r->high_color), low = pfx_fx_colour_word(r->low_color);
    uint32_t* saved = *pfx_scratch(ctx->slot);
    pfx_switch_fade_keep(r, PFX_XF_DITHER, frame, saved);
    const int32_t level =
        std::clamp(pfx_fx_level(ctx, &r->dither_level, r->dither_level_gen, 0, DITHER_LEVEL_MAX), 0, DITHER_LEVEL_MAX);
    uint8_t m[256];
    const int side = pfx_dither_matrix(r->dither_type, m);
    if (side) {
        for (int i = 0; i < side * side; i++)
            m[i] = pfx_dither_pull(m[i], level);
        pfx_kernels_active()->dither(frame, m, side, high, low, frame_width, frame_height);
    }
    pfx_switch_fade_blend(r, PFX_XF_DITHER, frame, saved);
}
