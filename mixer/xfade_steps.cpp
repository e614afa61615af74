// The transition types drawn by the picture library's byte operations and
// blits: "cross", "adds", "adds_blur", "stripe_shift" and "block_move".
// e is the elapsed time, d the duration (0 <= e < d); products of times and
// sizes are taken in 64 bits.
#include <cmath>
#include <cstring>

#include "app/engine_state.h"
#include "gfx/gfx_line.h"
#include "gfx/pix_ops.h"
#include "gfx/sprite.h"
#include "mixer/xfade.h"
#include "platform/plat_rand.h"
#include "posteffects/kernels/pfx_k_blur.h"

#define STRIPE_BAND 16
#define BLOCK_COLUMNS 40
#define BLOCK_ROWS 30
// Displacements beyond this many pixels leave every block off the frame.
#define BLOCK_DISP_MAX (1 << 20)

static uint8_t block_dirs[BLOCK_COLUMNS * BLOCK_ROWS];
static const int8_t block_dir_steps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
static const uint8_t black[3] = {0, 0, 0};

picture xfade_picture(uint32_t* frame)
{
    picture p{};
    p.kind = PIC_32BIT;
    p.width = frame_width;
    p.height = frame_height;
    p.pixels = frame;
    return p;
}

static size_t frame_bytes()
{
    return engine_frame_pixels() * 4;
}

void xfade_cross_step(uint32_t* dest, uint32_t* from, const uint32_t* to, int32_t e, int32_t d, int32_t)
{
    memcpy(dest, from, frame_bytes());
    pix_blend(dest, to, xfade_level(e, d), -1);
}

void xfade_adds_step(uint32_t* dest, uint32_t* from, const uint32_t* to, int32_t e, int32_t d, int32_t)
{
    memcpy(dest, from, frame_bytes());
    pix_add_mix(dest, to, xfade_level(e, d), -1);
}

// The old picture is blurred once more at every step, in the snapshot itself.
void xfade_adds_blur_step(uint32_t* dest, uint32_t* from, const uint32_t* to, int32_t e, int32_t d, int32_t)
{
    img_blur_down(from, dest);
    memcpy(from, dest, frame_bytes());
    pix_add_mix(dest, to, xfade_level(e, d), -1);
}

int32_t xfade_stripe_shift_param(const char* text)
{
    return text && (strcmp(text, "hor") == 0 || strcmp(text, "0") == 0) ? 0 : 1;
}

// The old picture's blits below are weighted by the opacity alone.
void xfade_stripe_shift_start(uint32_t* from)
{
    picture old = xfade_picture(from);
    gfx_alpha_set(&old, 255);
}

// Bands of 16 rows (param 0) or columns of the old picture swing sideways,
// or up and down, over the live output and fade out. Their phase runs with
// the engine clock, the phase difference of neighbours grows over the
// transition and the amplitude grows from nothing to a whole frame.
void xfade_stripe_shift_step(uint32_t* dest, uint32_t* from, const uint32_t* to, int32_t e, int32_t d,
                             int32_t param)
{
    const int32_t W = frame_width, H = frame_height;
    const int64_t amplitude = (int64_t)e * (param == 0 ? W : H) / d;
    const uint8_t op = (uint8_t)(255 - xfade_level(e, d));
    const int64_t phase_step = ((int64_t)e * 100 / d + 20) * STRIPE_BAND;
    const picture old = xfade_picture(from);
    memcpy(dest, to, frame_bytes());
    const int32_t across = param == 0 ? H : W;
    for (int32_t k = 0, p = 0; p < across; k++, p += STRIPE_BAND) {
        int64_t t = ((int64_t)engine_time_ms + k * phase_step) % d;
        if (t < 0)
            t += d;
        const int32_t offset = (int32_t)(std::sin(6.283185306 * (double)t / d) * (double)amplitude);
        if (param == 0)
            gfx_blit_sprite(dest, offset, p, W, STRIPE_BAND, &old, 0, p, 1, 0, op);
        else
            gfx_blit_sprite(dest, p, offset, STRIPE_BAND, H, &old, p, 0, 1, 0, op);
    }
}

// Every block gets a direction; the old picture is darkened to 224/256 with
// its alpha at 255.
void xfade_block_move_start(uint32_t* from)
{
    for (uint8_t& dir : block_dirs)
        dir = (uint8_t)(crt_rand() % 8);
    pix_tint(from, 0x00E0E0E0);
    picture old = xfade_picture(from);
    gfx_alpha_set(&old, 255);
}

// 40 x 30 windows onto the unmoved old picture slide away in their
// directions, each with a dark edge on top and on the left, fading out. They
// are drawn over what the work frame holds: the live output of the frame
// before (the frames exchange at every step), at the first step the picture
// an earlier transition left there, or black.
void xfade_block_move_step(uint32_t* dest, uint32_t* from, const uint32_t*, int32_t e, int32_t d, int32_t param)
{
    int64_t disp = (int64_t)param * e / d;
    disp = disp > BLOCK_DISP_MAX ? BLOCK_DISP_MAX : disp < -BLOCK_DISP_MAX ? -BLOCK_DISP_MAX : disp;
    const uint8_t op = (uint8_t)(255 - xfade_level(e, d));
    const int32_t bw = frame_width / BLOCK_COLUMNS, bh = frame_height / BLOCK_ROWS;
    const picture old = xfade_picture(from);
    for (int32_t j = 0; j < BLOCK_ROWS; j++)
        for (int32_t i = 0; i < BLOCK_COLUMNS; i++) {
            const int8_t* step = block_dir_steps[block_dirs[BLOCK_COLUMNS * j + i] & 7];
            const int32_t x = i * bw + step[0] * (int32_t)disp, y = j * bh + step[1] * (int32_t)disp;
            gfx_blit_sprite(dest, x, y, bw, bh, &old, x, y, 1, 0, op);
            gfx_line_aa(dest, x, y - 1, x + bw, y - 1, black, op >> 1, 0);
            gfx_line_aa(dest, x - 1, y - 1, x - 1, y + bh + 1, black, op >> 1, 0);
        }
}
