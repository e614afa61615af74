// Row lane rotation and shift, two pixels' lane bytes a step.
#include "posteffects/kernels/pfx_k_row.h"

#include <cstddef>

#include "app/engine_state.h"

// The amount in 0 .. w - 1 (any n, negative ones included).
static int32_t lane_amount(int32_t n, int32_t w)
{
    int32_t m = n % w;
    return m < 0 ? m + w : m;
}

// dst lane bytes [0, count) = src lane bytes [0, count).
static void lane_copy(const uint8_t* src, uint8_t* dst, int32_t count)
{
    int32_t i = 0;
    for (; i + 1 < count; i += 2) {
        dst[(size_t)i * 4] = src[(size_t)i * 4];
        dst[(size_t)i * 4 + 4] = src[(size_t)i * 4 + 4];
    }
    if (i < count)
        dst[(size_t)i * 4] = src[(size_t)i * 4];
}

static void lane_clear(uint8_t* dst, int32_t count)
{
    int32_t i = 0;
    for (; i + 1 < count; i += 2) {
        dst[(size_t)i * 4] = 0;
        dst[(size_t)i * 4 + 4] = 0;
    }
    if (i < count)
        dst[(size_t)i * 4] = 0;
}

void pfx_k_row_rotate(const uint8_t* src, uint8_t* dst, int32_t n)
{
    const int32_t w = frame_width;
    if (w <= 0 || !src || !dst)
        return;
    const int32_t m = lane_amount(n, w);
    lane_copy(src + (size_t)m * 4, dst, w - m);
    lane_copy(src, dst + (size_t)(w - m) * 4, m);
}

// A shift without wrap-around: `kept` pixels from src pixel `from` to dst
// pixel `to`, and `zeros` pixels of dst from `zero_at` cleared. Below half
// the width the row moves left by the amount, from half on right by the rest.
struct row_shift {
    int32_t from, to, kept, zero_at, zeros;
};

static row_shift shift_of(int32_t n, int32_t w)
{
    const int32_t m = lane_amount(n, w), r = w - m;
    return r > m ? row_shift{m, 0, r, r, m} : row_shift{0, r, m, 0, r};
}

void img_row_shift_lane(const uint8_t* src, uint8_t* dst, int32_t n)
{
    const int32_t w = frame_width;
    if (w <= 0 || !src || !dst)
        return;
    const row_shift s = shift_of(n, w);
    lane_copy(src + (size_t)s.from * 4, dst + (size_t)s.to * 4, s.kept);
    lane_clear(dst + (size_t)s.zero_at * 4, s.zeros);
}

// dst pixels [0, count) take the colour of src pixels [0, count), keeping
// their fourth byte; or keep that byte alone.
static void rgb_copy(const uint32_t* src, uint32_t* dst, int32_t count)
{
    for (int32_t i = 0; i < count; i++)
        dst[i] = (src[i] & 0x00FFFFFFu) | (dst[i] & 0xFF000000u);
}

static void rgb_clear(uint32_t* dst, int32_t count)
{
    for (int32_t i = 0; i < count; i++)
        dst[i] &= 0xFF000000u;
}

void img_row_shift_rgb(const uint32_t* src, uint32_t* dst, int32_t n)
{
    const int32_t w = frame_width;
    if (w <= 0 || !src || !dst)
        return;
    const row_shift s = shift_of(n, w);
    rgb_copy(src + s.from, dst + s.to, s.kept);
    rgb_clear(dst + s.zero_at, s.zeros);
}
