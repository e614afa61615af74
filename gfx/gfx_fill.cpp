/*
 * Writes, mixes, samples and inverts pixels of frames stored row by row, frame_width pixels to a
 * row. The rectangle fills share each_in_rect, which clips before it loops; the texture warps
 * share warp, which finds the texel and leaves the store to the caller's lambda. Outlines are
 * handed to the line functions, and single-pixel writes ask gfx_in_clip first. Apart from the 256
 * x 256 functions and pictures, sizes come from the current render size, so buffers passed in must
 * match it.
 */
#include "gfx/gfx_fill.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/gfx_clip.h"
#include "gfx/gfx_line.h"
#include "gfx/gfx_pixel.h"

namespace {

// Calls op(pixel) for every pixel of the rectangle clipped to the frame.
template <class Op>
void each_in_rect(uint32_t* frame, int64_t x0, int64_t y0, int64_t x1, int64_t y1, Op op)
{
    if (y0 > y1 || x0 > x1)
        return;
    int64_t w = frame_width;
    // On a 640-pixel-wide frame, columns -5..700 become 0..639. A rectangle wholly to the right,
    // say 700..710, becomes 700..639, and the loop runs zero times.
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, w - 1);
    y1 = std::min<int64_t>(y1, frame_height - 1);
    for (int64_t y = y0; y <= y1; y++)
        for (int64_t x = x0; x <= x1; x++)
            op(frame[y * w + x]);
}

// The XOR turns each colour byte v into 255 - v (0x10 becomes 0xEF) and leaves the top byte alone,
// so a second call restores the pixels.
void invert(uint32_t* px, size_t n)
{
    for (size_t i = 0; i < n; i++)
        px[i] ^= 0x00FFFFFFu;
}

template <class Put>
void warp(size_t n, const uint8_t* u_map, const uint8_t* v_map, const uint32_t* texture, uint8_t du, uint8_t dv,
          Put put)
{
    for (size_t i = 0; i < n; i++) {
        // The sums are made in int, so they do not wrap at 256 before the modulus: 200 + 100 gives
        // 45. Results stay in 0..254, so column 255 and row 255 of the texture are not read.
        uint32_t u = (u_map[i] + du) % 255u, v = (v_map[i] + dv) % 255u;
        put(i, texture[u + 256 * v]);
    }
}

}  // namespace

void gfx_clear(uint32_t* frame)
{
    if (!frame)
        frame = cur_frame;
    if (frame)  // no frame set yet: nothing to clear
        memset(frame, 0, engine_frame_pixels() * 4);
}

void gfx_fill(uint32_t* frame, gfx_rgb colour)
{
    uint32_t c = gfx_rgb_value(colour);
    std::fill_n(frame, engine_frame_pixels(), c);
}

void gfx_fill_rect(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour)
{
    uint32_t c = gfx_rgb_value(colour);
    each_in_rect(frame, x0, y0, x1, y1, [c](uint32_t& p) { p = c; });
}

// Drawing the same rectangle again in the same colour brings the old pixels back, since p ^ c ^ c
// is p.
void gfx_xor_rect(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour)
{
    uint32_t c = gfx_rgb_value(colour);
    each_in_rect(frame, x0, y0, x1, y1, [c](uint32_t& p) { p ^= c; });
}

void gfx_rect(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour)
{
    gfx_line(frame, x0, y0, x1, y0, colour);
    gfx_line(frame, x1, y0, x1, y1, colour);
    gfx_line(frame, x1, y1, x0, y1, colour);
    gfx_line(frame, x0, y1, x0, y0, colour);
}

void gfx_rect_aa(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour,
                 uint8_t opacity)
{
    // With skip_first 0 both ends of a side are drawn, so a corner inside the frame is mixed by
    // two sides.
    gfx_line_aa(frame, x0, y0, x1, y0, colour, opacity, 0);
    gfx_line_aa(frame, x1, y0, x1, y1, colour, opacity, 0);
    gfx_line_aa(frame, x1, y1, x0, y1, colour, opacity, 0);
    gfx_line_aa(frame, x0, y1, x0, y0, colour, opacity, 0);
}

void gfx_putpixel(uint32_t* frame, int32_t x, int32_t y, uint32_t value)
{
    // The test must come before the index: a negative y cast to size_t would become a huge offset.
    if (gfx_in_clip(x, y))
        frame[(size_t)y * frame_width + x] = value;
}

void gfx_putpixel_alpha(uint32_t* frame, int32_t x, int32_t y, uint32_t colour, uint8_t a)
{
    // The two weights add up to 255: a = 64 leaves 191 for the old pixel.
    if (gfx_in_clip(x, y))
        gfx_mix_pixel(&frame[(size_t)y * frame_width + x], colour, a, 255u - a, 8);
}

void gfx_thumb8_32x24(const uint8_t* map, uint8_t* thumb)
{
    // Whole-number steps: 640 columns give cs = 20, so the last sample is column 620. Columns or
    // rows left over by the division are not sampled.
    size_t w = (size_t)frame_width, cs = w / GFX_THUMB8_W, rs = (size_t)frame_height / GFX_THUMB8_H;
    for (size_t r = 0; r < GFX_THUMB8_H; r++)
        for (size_t c = 0; c < GFX_THUMB8_W; c++)
            thumb[r * GFX_THUMB8_W + c] = map[r * rs * w + c * cs];
}

void gfx_thumb80x60(uint32_t* thumb, const uint32_t* frame)
{
    size_t w = (size_t)frame_width, cs = w / GFX_THUMB32_W, rs = (size_t)frame_height / GFX_THUMB32_H;
    for (size_t r = 0; r < GFX_THUMB32_H; r++)
        for (size_t c = 0; c < GFX_THUMB32_W; c++)
            thumb[r * GFX_THUMB32_W + c] = frame[r * rs * w + c * cs];
}

void gfx_channel_to8(uint8_t* map, const uint32_t* frame, int32_t channel)
{
    // Channel 2 gives a shift of 16. The clamp also keeps the shift at 24 or less, as shifting a
    // 32-bit value by 32 or more is undefined.
    int shift = 8 * std::clamp(channel, 0, 3);
    size_t n = engine_frame_pixels();
    for (size_t i = 0; i < n; i++)
        map[i] = (uint8_t)(frame[i] >> shift);
}

void gfx_invert_out()
{
    invert(cur_frame, engine_frame_pixels());
}

void gfx_invert_pic(picture* pic)
{
    // The sizes are signed, so they are tested before the casts, where a negative one would turn
    // into a huge count. pic itself must not be null.
    if (pic->pixels && pic->width > 0 && pic->height > 0)
        invert(pic_px32(pic), (size_t)pic->width * (size_t)pic->height);
}

void gfx_warp_out(const uint8_t* u_map, const uint8_t* v_map, const uint32_t* texture, uint8_t du, uint8_t dv)
{
    uint32_t* out = cur_frame;
    warp(engine_frame_pixels(), u_map, v_map, texture, du, dv, [out](size_t i, uint32_t t) { out[i] = t; });
}

void gfx_warp_out_key(const uint8_t* u_map, const uint8_t* v_map, const uint32_t* texture, uint8_t du,
                      uint8_t dv)
{
    uint32_t* out = cur_frame;
    warp(engine_frame_pixels(), u_map, v_map, texture, du, dv, [out](size_t i, uint32_t t) {
        // The whole 32-bit texel is tested, so a black one with non-zero alpha is still written.
        if (t)
            out[i] = t;
    });
}

void gfx_warp256(uint32_t* dst, const uint8_t* u_map, const uint8_t* v_map, const uint32_t* texture, uint8_t du,
                 uint8_t dv)
{
    // The count is 256 x 256 whatever the render size; dst and both maps need 65536 entries each.
    warp(65536, u_map, v_map, texture, du, dv, [dst](size_t i, uint32_t t) { dst[i] = t; });
}

void gfx_split_planes256(uint8_t* src, uint8_t* dst)
{
    // Byte p of pixel k goes to place k of plane p: for k = 2 and p = 1, source byte 7 lands at
    // 65538.
    for (size_t p = 0; p < 3; p++)
        for (size_t k = 0; k < 65536; k++)
            dst[p * 65536 + k] = src[3 * k + p];
    free(src);
}
