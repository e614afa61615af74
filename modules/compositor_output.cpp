// The end of a frame on the output frame: the info picture, and the output
// stage that every shown frame but the test card and the logo screen passes:
// shift with wrap-around, mask, master level, scanline blanking.
#include "modules/compositor_output.h"

#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/gfx_blit.h"
#include "gfx/img_mix.h"
#include "gfx/pix_ops.h"
#include "mixer/mixer.h"
#include "modules/compositor.h"
#include "posteffects/pfx_buffers.h"

#define BADGE_X 560
#define BADGE_Y 20

picture output_badge_picture;

void output_badge()
{
    if (badge_on && output_badge_picture.kind == PIC_32BIT)
        gfx_blit_add(out_frame, BADGE_X, BADGE_Y, -1, -1, &output_badge_picture, 0, 0);
}

// A setting brought into 0..n - 1 the way the shift wraps.
static int32_t wrapped(int32_t v, int32_t n)
{
    const int32_t r = v % n;
    return r < 0 ? r + n : r;
}

static int32_t rows_within(int32_t rows, int32_t height)
{
    return rows < 0 ? 0 : rows > height ? height : rows;
}

void output_finish()
{
    const int32_t W = frame_width, H = frame_height;
    if (!out_frame || W <= 0 || H <= 0)
        return;
    const int32_t dx = wrapped(output_shift_x, W), dy = wrapped(output_shift_y, H);
    uint32_t** work = pfx_scratch(0);
    if ((dx || dy) && *work && *work != out_frame) {
        img_shift_wrap(*work, out_frame, dx, dy);
        mem_swap_ptr(work, &out_frame);
    }
    if (output_shader.pixels && output_shader.kind == PIC_32BIT && output_shader.width == W &&
        output_shader.height == H)
        pix_mul(out_frame, pic_px32(&output_shader));
    const mixer_state_rec& m = mixer_state;
    if (m.master_level != 255) {
        const uint32_t l = (uint32_t)(m.master_level < 0 ? 0 : m.master_level > 255 ? 255 : m.master_level);
        pix_tint(out_frame, l << 16 | l << 8 | l);
    }
    if (m.output_scanline_blank) {
        const size_t row = (size_t)W * 4;
        const int32_t top = rows_within(m.output_scanline_blank_top_hei, H);
        const int32_t bottom = rows_within(m.output_scanline_blank_bottom_hei, H);
        memset(out_frame, 0, row * top);
        memset(out_frame + (size_t)(H - bottom) * W, 0, row * bottom);
    }
}
