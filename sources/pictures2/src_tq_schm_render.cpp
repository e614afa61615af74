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
// The panel's largest tile amplitude: a tile swings up to twice its cell. A
// loaded amplitude above it draws as this one (tiles up to the whole frame,
// 16384 of them, would be thousands of frames of work).
#define TQ_SCHM_TILE_AMP_MAX 512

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

// One tile: the w x h picture cell at `cell` (rows `stride` pixels apart)
// scaled to tw x th with its top left corner at (x, y), the part inside the
// frame scaled straight into it.
static void draw_tile(uint32_t* frame, const uint32_t* cell, int64_t sw, int64_t sh, int64_t stride, int64_t tw,
                      int64_t th, int64_t x, int64_t y)
{
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(x + tw, frame_width), y1 = std::min<int64_t>(y + th, frame_height);
    if (x1 <= x0 || y1 <= y0)
        return;
    img_scale_bilinear32_rect(frame + (size_t)y0 * frame_width + (size_t)x0, (size_t)frame_width, (int)tw, (int)th,
                              cell, (int)sw, (int)sh, (int)stride, (int)(x0 - x), (int)(y0 - y), (int)(x1 - x0),
                              (int)(y1 - y0));
}

static void draw_tiles(const tq_schm_state* st, uint32_t* frame, const picture* p)
{
    if (st->v2 < 1 || st->v3 < 1)
        return;
    const int64_t cols = std::min(st->v2, TQ_SCHM_TILE_COLS_MAX), rows = std::min(st->v3, TQ_SCHM_TILE_ROWS_MAX);
    const int64_t w = frame_width, h = frame_height;
    const int64_t cw = w / cols, ch = h / rows, sw = p->width / cols, sh = p->height / rows;
    // A picture cell of no pixels gives no tile.
    if (sw < 1 || sh < 1)
        return;
    const int64_t period = st->v6 > 0 ? st->v6 : 1, t = engine_time_ms % period;
    const int64_t amp = std::min(st->v1, TQ_SCHM_TILE_AMP_MAX) / 2;
    int32_t zs[TQ_SCHM_TILE_COLS_MAX];
    uint8_t shown[TQ_SCHM_TILE_COLS_MAX];
    for (int64_t j = 0; j < rows; j++) {
        for (int64_t i = 0; i < cols; i++) {
            int64_t k = i * j * st->v7;
            double s = sin(SRC_TWO_PI * (double)(t + k) / (double)period + (double)k);
            zs[i] = (int32_t)src_trunc64((double)amp + (double)amp * s);
            shown[i] = 1;
        }
        // Cells under a pixel wide put every tile of the row in the frame's
        // first column, centred on the same row: a tile no higher than a
        // later one is drawn over whole, and is left out.
        if (cw == 0) {
            int64_t higher = 0;
            for (int64_t i = cols - 1; i >= 0; i--) {
                const int64_t th = std::min(((ch * zs[i]) >> 8) + 1, h);
                shown[i] = th > higher;
                higher = std::max(higher, th);
            }
        }
        for (int64_t i = 0; i < cols; i++) {
            if (!shown[i])
                continue;
            // A tile grows to twice its cell at most, and never past the frame.
            const int64_t z = zs[i];
            const int64_t tw = std::min(((cw * z) >> 8) + 1, w), th = std::min(((ch * z) >> 8) + 1, h);
            const uint32_t* cell = pic_px32(p) + (size_t)(j * sh) * p->width + (size_t)(i * sw);
            draw_tile(frame, cell, sw, sh, p->width, tw, th, i * cw + cw / 2 - (tw >> 1), j * ch + ch / 2 - (th >> 1));
        }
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
        draw_tiles(st, frame, &src);
        break;
    default:
        break;
    }
}
