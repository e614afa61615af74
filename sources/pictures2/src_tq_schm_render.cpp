// The tq-schm source's render: the scroll, the crops scaled to the frame and
// the grid of pulsing tiles.
#include <algorithm>
#include <cmath>

#include "app/engine_state.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_fill.h"
#include "gfx/scalers.h"
#include "sources/frame/src_frame.h"
#include "sources/pictures2/src_tq_schm.h"

// The largest tile grid: the panel's most columns and rows.
#define TQ_SCHM_TILE_COLS_MAX 4096
#define TQ_SCHM_TILE_ROWS_MAX 128

// Scales the w x h crop at (x, y) of the picture to the whole frame. The crop
// is held inside the picture, whatever an earlier tick left for another
// picture; an empty crop draws nothing.
static void draw_crop(uint32_t* frame, const picture* p, int64_t x, int64_t y, int64_t w, int64_t h)
{
    w = std::clamp<int64_t>(w, 0, p->width);
    h = std::clamp<int64_t>(h, 0, p->height);
    x = std::clamp<int64_t>(x, 0, p->width - w);
    y = std::clamp<int64_t>(y, 0, p->height - h);
    const uint32_t* at = pic_px32(p) + (size_t)y * p->width + (size_t)x;
    img_scale_bilinear32(frame, frame_width, frame_height, at, (int)w, (int)h, p->width);
}

static void draw_tiles(const tq_schm_state* st, int32_t slot, uint32_t* frame, const picture* p)
{
    uint32_t** scratch = src_scratch_frame(slot);
    if (!scratch || !*scratch || st->v2 < 1 || st->v3 < 1)
        return;
    const int64_t cols = std::min(st->v2, TQ_SCHM_TILE_COLS_MAX), rows = std::min(st->v3, TQ_SCHM_TILE_ROWS_MAX);
    const int64_t w = frame_width, h = frame_height;
    const int64_t cw = w / cols, ch = h / rows, sw = p->width / cols, sh = p->height / rows;
    // A picture cell of no pixels gives no tile.
    if (sw < 1 || sh < 1)
        return;
    const int64_t period = st->v6 > 0 ? st->v6 : 1, t = engine_time_ms % period, amp = st->v1 / 2;
    for (int64_t j = 0; j < rows; j++)
        for (int64_t i = 0; i < cols; i++) {
            int64_t k = i * j * st->v7;
            double s = sin(SRC_TWO_PI * (double)(t + k) / (double)period + (double)k);
            int64_t z = src_trunc64((double)amp + (double)amp * s);
            // A tile grows to twice its cell at most, and never past the frame.
            int64_t tw = std::min(((cw * z) >> 8) + 1, w), th = std::min(((ch * z) >> 8) + 1, h);
            const uint32_t* cell = pic_px32(p) + (size_t)(j * sh) * p->width + (size_t)(i * sw);
            img_scale_bilinear32(*scratch, (int)tw, (int)th, cell, (int)sw, (int)sh, p->width);
            picture tile{PIC_32BIT, (int32_t)tw, (int32_t)th, *scratch, nullptr, nullptr, 0};
            gfx_blit(frame, (int32_t)(i * cw + cw / 2 - (tw >> 1)), (int32_t)(j * ch + ch / 2 - (th >> 1)), -1, -1,
                     &tile, 0, 0);
        }
}

void tq_schm_render(const tq_schm_state* st, int32_t slot, uint32_t* frame)
{
    if (!frame)
        return;
    picture src{};
    if (!src_pics_resolve(&tq_schm_pics, slot, st->scheme, &src)) {
        gfx_clear(frame);
        return;
    }
    // Nothing clears the frame: what a type leaves uncovered keeps what it was.
    switch (st->type) {
    case TQ_SCHM_SCROLL:
        gfx_blit(frame, 0, src_clamp32(-(int64_t)st->off_x), -1, -1, &src, 0, 0);
        gfx_blit(frame, 0, src_clamp32((int64_t)src.height - st->off_x), -1, -1, &src, 0, 0);
        break;
    case TQ_SCHM_PAN_ZOOM:
        draw_crop(frame, &src, st->pan_x, st->pan_y, st->crop_w, st->crop_h);
        break;
    case TQ_SCHM_PULSE_H:
        draw_crop(frame, &src, st->off_x, 0, st->crop_w, st->crop_h);
        break;
    case TQ_SCHM_PULSE_V:
        draw_crop(frame, &src, 0, st->off_y, st->crop_w, st->crop_h);
        break;
    case TQ_SCHM_PULSE_HV:
        draw_crop(frame, &src, st->off_x, st->off_y, st->crop_w, st->crop_h);
        break;
    case TQ_SCHM_TILES:
        draw_tiles(st, slot, frame, &src);
        break;
    default:
        break;
    }
}
