// The luma-key weight tables and the luma operations on render-size frames.
#include "mixer/fader_luma.h"

#include <algorithm>

#include "app/engine_split.h"
#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "gfx/pix_kernels.h"

uint32_t fader_lumakey_weights[FADER_LUMAKEY_ROWS][FADER_LUMAKEY_WORDS];
uint32_t fader_lumakey_shade[FADER_LUMAKEY_ROWS][FADER_LUMAKEY_WORDS];
uint32_t fader_lumakey_chan[FADER_LUMAKEY_ROWS][FADER_LUMAKEY_ENTRIES];

// Entry e of a slot: k (shade and channel tables) and v (blend table).
static void entry_set(int slot, int e, uint32_t k, uint32_t v)
{
    for (int w = 3 * e; w < 3 * e + 3; w++) {
        fader_lumakey_shade[slot][w] = k * 256;
        fader_lumakey_weights[slot][w] = v * 0x10001u;
    }
    fader_lumakey_chan[slot][e] = k * 256;
}

void fader_lumakey_tables(int slot, int level)
{
    if (slot < 0 || slot >= FADER_LUMAKEY_ROWS)
        return;
    const int L = std::clamp(level, -255, 255);
    // The zero range, then the top range over it, then the ramp between.
    for (int e = 0; e <= std::min(255 + L, FADER_LUMAKEY_ENTRIES - 1); e++)
        entry_set(slot, e, 0, 0);
    for (int e = std::max(512 - L, 0); e < FADER_LUMAKEY_ENTRIES; e++)
        entry_set(slot, e, 127, 255);
    if (L < 128) {
        const int n = 256 - 2 * L;
        for (int e = 256 + L; e < 512 - L; e++) {
            const int j = e - (256 + L);
            entry_set(slot, e, (uint32_t)(127 * j / n), (uint32_t)(255 * j / n));
        }
    }
}

void fader_lumashade(int slot, uint32_t* dst, const uint32_t* src, int offset)
{
    const size_t n = engine_frame_pixels();
    if (!coltab || !dst || !src || slot < 0 || slot >= FADER_LUMAKEY_ROWS)
        return;
    // 765 + 6 x 256 stays inside the table.
    const uint32_t* words = fader_lumakey_shade[slot] + 6 * std::clamp(offset, 0, 256);
    // Pixel by pixel (src read at the pixel written only): the idle render
    // workers take parts of it.
    engine_split_each(n, 16, [&](size_t b, size_t e) {
        for (size_t i = b; i < e; i++) {
            const uint32_t k = std::min(words[pix_rgb_sum(src[i])] >> 8, 127u);
            const uint8_t* row = coltab + (127 - k) * 256;
            const uint32_t d = dst[i];
            dst[i] = (d & 0xFF000000u) | (uint32_t)row[(d >> 16) & 0xFF] << 16 |
                     (uint32_t)row[(d >> 8) & 0xFF] << 8 | row[d & 0xFF];
        }
    });
}

// All ones when the pixel's B + G + R is above (below) t, else 0: the loops
// below select without branches, so the compiler can vectorise them.
template <bool Above>
static inline uint32_t passes(uint32_t p, int t)
{
    const int sum = pix_rgb_sum(p);
    return 0u - (uint32_t)(Above ? sum > t : sum < t);
}

template <bool Above>
static void cut(uint32_t* dst, const uint32_t* src, int level)
{
    const size_t n = engine_frame_pixels();
    if (!dst || !src)
        return;
    const int t = 765 - 3 * level;
    engine_split_each(n, 16, [&](size_t b, size_t e) {
        for (size_t i = b; i < e; i++) {
            const uint32_t m = passes<Above>(src[i], t);
            dst[i] = (src[i] & m) | (dst[i] & ~m);
        }
    });
}

void fader_lumacut(uint32_t* dst, const uint32_t* src, int level)
{
    cut<true>(dst, src, level);
}

void fader_lumacut_inv(uint32_t* dst, const uint32_t* src, int level)
{
    cut<false>(dst, src, level);
}

template <bool Above>
static void outline(uint32_t* dst, const uint32_t* src, int level, uint32_t colour)
{
    if (!dst || !src || frame_width <= 0 || frame_height < 3)
        return;
    const size_t w = (size_t)frame_width;
    const size_t end = ((size_t)frame_height - 1) * w - 2;   // the last index, included
    const int t = 765 - 3 * level;
    auto run = [&](size_t b, size_t e) {
        for (size_t i = b; i < e; i++) {
            const uint32_t m = passes<Above>(src[i - 1], t) | passes<Above>(src[i + 1], t) |
                               passes<Above>(src[i - w], t) | passes<Above>(src[i + w], t);
            dst[i] = (colour & m) | (dst[i] & ~m);
        }
    };
    // Apart from its source the outline goes in parts on the idle render
    // workers; drawn onto the frame it reads, it runs in order.
    const size_t first = w + 1, count = end + 1 - first, bytes = engine_frame_pixels() * 4;
    const uintptr_t d = (uintptr_t)dst, s = (uintptr_t)src;
    if (d + bytes <= s || s + bytes <= d)
        engine_split_each(count, 16, [&](size_t b, size_t e) { run(first + b, first + e); });
    else
        run(first, end + 1);
}

void fader_luma_outline(uint32_t* dst, const uint32_t* src, int level, uint32_t colour)
{
    outline<true>(dst, src, level, colour);
}

void fader_luma_outline_cut(uint32_t* dst, const uint32_t* src, int level, uint32_t colour)
{
    const size_t n = engine_frame_pixels();
    if (!dst || !src || frame_width <= 0 || frame_height < 3)
        return;
    const uintptr_t d = (uintptr_t)dst, s = (uintptr_t)src;
    if (!(d + n * 4 <= s || s + n * 4 <= d)) {
        outline<true>(dst, src, level, colour);
        cut<true>(dst, src, level);
        return;
    }
    // A pixel's outline reads src alone, its cut src and its own dst pixel:
    // each part takes both while it is in the cache.
    const size_t w = (size_t)frame_width, first = w + 1, end = n - w - 1;   // the outline's range
    const int t = 765 - 3 * level;
    engine_split_each(n, 16, [=](size_t b, size_t e) {
        for (size_t i = std::max(b, first); i < std::min(e, end); i++) {
            const uint32_t m = passes<true>(src[i - 1], t) | passes<true>(src[i + 1], t) |
                               passes<true>(src[i - w], t) | passes<true>(src[i + w], t);
            dst[i] = (colour & m) | (dst[i] & ~m);
        }
        for (size_t i = b; i < e; i++) {
            const uint32_t m = passes<true>(src[i], t);
            dst[i] = (src[i] & m) | (dst[i] & ~m);
        }
    });
}

void fader_luma_outline_inv(uint32_t* dst, const uint32_t* src, int level, uint32_t colour)
{
    outline<false>(dst, src, level, colour);
}
