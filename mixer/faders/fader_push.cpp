// The push and box fader types: "shift1" and "shift2" push input A out of the
// frame vertically while input B follows it in; "movebox" opens a rectangle
// of input B around the served fader's mouse that grows with the position.
// The same position and inputs always give the same picture.
#include <algorithm>
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/gfx_fill.h"
#include "mixer/faders/fader_blend.h"
#include "modules/mod_input.h"

// Rows from .. from + n - 1 of src into rows to .. to + n - 1 of dst.
static void rows_move(uint32_t* dst, int32_t to, const uint32_t* src, int32_t from, int32_t n)
{
    if (n > 0)
        memcpy(dst + (size_t)to * frame_width, src + (size_t)from * frame_width, (size_t)n * frame_width * 4);
}

// Lays out the rows of the inputs at position p in the scratch frame s.
typedef void (*push_rows)(int32_t p, const uint32_t* a, const uint32_t* b, uint32_t* s);

// Both inputs at every position; the result is built in channel 0's scratch
// frame, which then takes the place of input A's frame.
static void push(uint8_t cmd, fader_ctx* ctx, push_rows build)
{
    if (!fader_no_param(cmd, ctx))
        return;
    uint32_t *a, *b;
    const bool both = fader_inputs_both(&a, &b);
    uint32_t* s = fx_frames[0];
    if (!both || !s || s == a || s == b)
        return;
    build(fader_position(ctx), a, b, s);
    fader_hand_over(a);
}

// 0..127: B comes up from below, pushing A out at the top; 128..255: B comes
// down from above, pushing A out at the bottom.
static void shift1(int32_t p, const uint32_t* a, const uint32_t* b, uint32_t* s)
{
    const int32_t h = frame_height;
    const uint32_t* upper = p < 128 ? a : b;
    const uint32_t* lower = p < 128 ? b : a;
    const int32_t k = (p < 128 ? p : 255 - p) * h / 127;
    rows_move(s, 0, upper, k, h - k);
    rows_move(s, h - k, lower, 0, k);
}

// B comes down from above over the whole range.
static void shift2(int32_t p, const uint32_t* a, const uint32_t* b, uint32_t* s)
{
    const int32_t h = frame_height;
    const int32_t k = p * h / 255;
    rows_move(s, 0, b, h - k, k);
    rows_move(s, k, a, 0, h - k);
}

void fader_shift1_proc(uint8_t cmd, fader_ctx* ctx)
{
    push(cmd, ctx, shift1);
}

void fader_shift2_proc(uint8_t cmd, fader_ctx* ctx)
{
    push(cmd, ctx, shift2);
}

// The box reaches p / 255 of the frame's size to each side of the mouse and
// is cut at the frame's edges; its outline lies one pixel outside it.
void fader_movebox_proc(uint8_t cmd, fader_ctx* ctx)
{
    uint32_t *a, *b;
    if (!fader_no_param(cmd, ctx) || !fader_inputs(ctx, &a, &b))
        return;
    const int32_t p = fader_position(ctx), w = frame_width, h = frame_height;
    const int32_t hw = p * (w - 1) / 255, hh = p * (h - 1) / 255;
    const int32_t mx = std::clamp(mod_input.x, 0, w - 1), my = std::clamp(mod_input.y, 0, h - 1);
    const int32_t x0 = std::max(mx - hw, 0), x1 = std::min(mx + hw, w - 1);
    const int32_t y0 = std::max(my - hh, 0), y1 = std::min(my + hh, h - 1);
    for (int32_t y = y0; y <= y1; y++) {
        const size_t o = (size_t)y * w + x0;
        memcpy(a + o, b + o, (size_t)(x1 - x0 + 1) * 4);
    }
    if (mixer_state.fader.outline)
        gfx_rect(a, x0 - 1, y0 - 1, x1 + 1, y1 + 1, fader_outline_rgb());
}
