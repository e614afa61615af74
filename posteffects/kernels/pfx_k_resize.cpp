// The zoom's resize: the taps of both directions, then the window resampled
// along its rows (each needed source row once, kept in a ring of six) and
// down the columns, one destination row at a time.
#include "posteffects/kernels/pfx_k_resize.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "posteffects/kernels/pfx_kernels.h"

pfx_zoom_window pfx_k_zoom_window(int32_t size)
{
    const int32_t w = frame_width, h = frame_height;
    if (size + 5 >= w / 2)
        size = w / 2 - 5;
    if (size < 0)
        size = 0;
    pfx_zoom_window win;
    win.x0 = size;
    win.cw = w - 2 * size;
    win.ch = (int32_t)ceilf((float)((int64_t)win.cw * h) / (float)w);
    win.y0 = (int32_t)((int64_t)h * size / w);
    if (win.ch > h - win.y0)
        win.ch = h - win.y0;
    return win;
}

static double lanczos3(double x)
{
    x = fabs(x);
    if (x < 1e-9)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    const double px = M_PI * x;
    return 3.0 * sin(px) * sin(px / 3.0) / (px * px);
}

void pfx_k_resize_taps(pfx_rs_tap* taps, int32_t dn, int32_t sn)
{
    for (int32_t d = 0; d < dn; d++) {
        const double sx = (d + 0.5) * sn / dn - 0.5;
        const int32_t i0 = (int32_t)floor(sx);
        double wt[6], sum = 0;
        for (int k = 0; k < 6; k++)
            sum += wt[k] = lanczos3(sx - (i0 - 2 + k));
        int32_t total = 0, big = 0;
        for (int k = 0; k < 6; k++) {
            taps[d].w[k] = (int16_t)lround(wt[k] / sum * 16384.0);
            total += taps[d].w[k];
            if (taps[d].w[k] > taps[d].w[big])
                big = k;
        }
        taps[d].w[big] = (int16_t)(taps[d].w[big] + 16384 - total);
        taps[d].first = i0 - 2;
    }
}

// The sw x sh region at src (rows `stride` pixels apart) scaled to the
// dw x dh frame dst; sw <= dw, sh <= dh, both at least 1. 0 when memory ran
// out (dst not written).
static int resize(uint32_t* dst, int32_t dw, int32_t dh, const uint32_t* src, int32_t sw, int32_t sh,
                  int32_t stride)
{
    // One block: the taps of both directions, a source row with three
    // replicated pixels each side, and the ring of six resampled rows.
    const size_t taps = sizeof(pfx_rs_tap) * ((size_t)dw + dh);
    const size_t padded = 4 * ((size_t)sw + 6), ring = 6 * 8 * (size_t)dw;
    char* block = (char*)malloc(taps + padded + ring);
    if (!block)
        return 0;
    pfx_rs_tap* tx = (pfx_rs_tap*)block;
    pfx_rs_tap* ty = tx + dw;
    uint32_t* row = (uint32_t*)(block + taps);
    int16_t* rings = (int16_t*)(block + taps + padded);
    pfx_k_resize_taps(tx, dw, sw);
    pfx_k_resize_taps(ty, dh, sh);

    const pfx_kernels* k = pfx_kernels_active();
    int32_t held[6] = {-1, -1, -1, -1, -1, -1};
    for (int32_t y = 0; y < dh; y++) {
        const int16_t* rows[6];
        for (int t = 0; t < 6; t++) {
            int32_t r = ty[y].first + t;
            r = r < 0 ? 0 : r >= sh ? sh - 1 : r;
            // Six consecutive source rows never share a place of the ring.
            int16_t* slot = rings + (size_t)(r % 6) * 4 * dw;
            if (held[r % 6] != r) {
                const uint32_t* s = src + (size_t)r * stride;
                memcpy(row + 3, s, 4 * (size_t)sw);
                for (int e = 0; e < 3; e++) {
                    row[e] = s[0];
                    row[sw + 3 + e] = s[sw - 1];
                }
                k->resize_row(slot, row + 3, tx, dw);
                held[r % 6] = r;
            }
            rows[t] = slot;
        }
        k->resize_col(dst + (size_t)y * dw, rows, ty[y].w, dw);
    }
    free(block);
    return 1;
}

void pfx_k_zoom_resize(uint32_t* dst, const uint32_t* src, int32_t size)
{
    const int32_t w = frame_width, h = frame_height;
    if (!dst || !src || dst == src || w < 1 || h < 1)
        return;
    const pfx_zoom_window win = pfx_k_zoom_window(size);
    if (win.cw >= 6 && win.ch >= 6 && resize(dst, w, h, src + (size_t)win.y0 * w + win.x0, win.cw, win.ch, w))
        return;
    memcpy(dst, src, 4 * (size_t)w * h);
}
