// Stand-in for the mixer's luma-key tables and luma fader kernels: the weight
// rows and the two cuts; the shade does nothing until the mixer's own tables
// are there.
#include <algorithm>

#include "app/engine_state.h"
#include "gfx/pix_kernels.h"
#include "mixer/fader_luma.h"

uint32_t fader_lumakey_weights[FADER_LUMAKEY_ROWS][FADER_LUMAKEY_WORDS];

void fader_lumakey_tables(int row, int key)
{
    if (row < 0 || row >= FADER_LUMAKEY_ROWS)
        return;
    key = std::clamp(key, -255, 255);
    int weight[768];
    for (int e = 0; e < 768; e++)
        weight[e] = e >= 512 - key ? 255 : 0;
    if (key < 128)
        for (int e = 256 + key; e <= 511 - key; e++)
            weight[e] = 255 * (e - 256 - key) / (256 - 2 * key);
    for (int e = 0; e < 768; e++)
        for (int k = 0; k < 3; k++)
            fader_lumakey_weights[row][3 * e + k] = (uint32_t)weight[e] * 0x10001u;
}

void fader_lumashade(int row, uint32_t* dst, const uint32_t* src, int level)
{
}

static void lumacut(uint32_t* dst, const uint32_t* src, int level, bool above)
{
    if (frame_width <= 0 || frame_height <= 0)
        return;
    int t = 765 - 3 * level;
    size_t n = (size_t)frame_width * frame_height;
    for (size_t i = 0; i < n; i++) {
        int sum = pix_rgb_sum(src[i]);
        if (above ? sum > t : sum < t)
            dst[i] = src[i];
    }
}

void fader_lumacut(uint32_t* dst, const uint32_t* src, int level)
{
    lumacut(dst, src, level, true);
}

void fader_lumacut_inv(uint32_t* dst, const uint32_t* src, int level)
{
    lumacut(dst, src, level, false);
}
