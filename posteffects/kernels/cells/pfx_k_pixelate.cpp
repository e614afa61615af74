// The pixelate interpolation kernel: the quarter split judged per lane, the
// three lanes scanned together.
#include "posteffects/kernels/cells/pfx_k_pixelate.h"

#include "app/engine_state.h"

void pfx_pixelate_cell(uint8_t* lane, int32_t w, int32_t h, uint8_t t)
{
    if (w < 1 || h < 1)
        return;
    const size_t stride = 4 * (size_t)frame_width;
    int lo = 255, hi = 0;
    int32_t sum = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int v = lane[y * stride + 4 * x];
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
            sum += v;
        }
    const int range = hi - lo;
    if (range > t && w > 2) {
        const int32_t qw = w >> 1, qh = h >> 1;
        pfx_pixelate_cell(lane, qw, qh, t);
        pfx_pixelate_cell(lane + 4 * qw, qw, qh, t);
        pfx_pixelate_cell(lane + qh * stride, qw, qh, t);
        pfx_pixelate_cell(lane + qh * stride + 4 * qw, qw, qh, t);
        return;
    }
    if (w == 2 && range > 64)
        return;
    const uint8_t mean = (uint8_t)(sum / (w * h));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            lane[y * stride + 4 * x] = mean;
}

// The same step for the lanes of mask (bit k for lane k) at once: one scan
// gives each lane's range and sum, then each lane is cut, kept or filled by
// its own rule, the cut lanes going down together.
static void cell3(uint32_t* p, int32_t w, int32_t h, uint8_t t, int mask)
{
    if (w < 1 || h < 1 || !mask)
        return;
    const int stride = frame_width;
    uint32_t lo = 0xFFFFFFFFu, hi = 0;   // per byte
    uint32_t sum[3] = {0, 0, 0};
    for (int y = 0; y < h; y++) {
        const uint32_t* row = p + (size_t)y * stride;
        uint32_t rlo = lo, rhi = hi, sb = 0, sg = 0, sr = 0;
        for (int x = 0; x < w; x++) {
            const uint32_t v = row[x];
            // per byte min and max of B, G, R
            uint32_t m = 0, n = 0;
            for (int k = 0; k < 24; k += 8) {
                const uint32_t a = v >> k & 0xFF, l = rlo >> k & 0xFF, u = rhi >> k & 0xFF;
                m |= (a < l ? a : l) << k;
                n |= (a > u ? a : u) << k;
            }
            rlo = m;
            rhi = n;
            sb += v & 0xFF;
            sg += v >> 8 & 0xFF;
            sr += v >> 16 & 0xFF;
        }
        lo = rlo | 0xFF000000u;
        hi = rhi;
        sum[0] += sb;
        sum[1] += sg;
        sum[2] += sr;
    }
    int cut = 0;
    uint32_t fill_mask = 0, fill = 0;
    for (int k = 0; k < 3; k++) {
        if (!(mask >> k & 1))
            continue;
        const int range = (int)(hi >> 8 * k & 0xFF) - (int)(lo >> 8 * k & 0xFF);
        if (range > t && w > 2)
            cut |= 1 << k;
        else if (!(w == 2 && range > 64)) {
            fill_mask |= 0xFFu << 8 * k;
            fill |= (sum[k] / (uint32_t)(w * h)) << 8 * k;
        }
    }
    if (fill_mask)
        for (int y = 0; y < h; y++) {
            uint32_t* row = p + (size_t)y * stride;
            for (int x = 0; x < w; x++)
                row[x] = (row[x] & ~fill_mask) | fill;
        }
    if (cut) {
        const int32_t qw = w >> 1, qh = h >> 1;
        cell3(p, qw, qh, t, cut);
        cell3(p + qw, qw, qh, t, cut);
        cell3(p + (size_t)qh * stride, qw, qh, t, cut);
        cell3(p + (size_t)qh * stride + qw, qw, qh, t, cut);
    }
}

void pfx_k_pixelate_interpol(uint32_t* frame, uint8_t threshold)
{
    const int32_t cw = frame_width / 4, ch = frame_height / 4;
    if (!frame || cw < 1 || ch < 1)
        return;
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++)
            cell3(frame + (size_t)j * ch * frame_width + (size_t)i * cw, cw, ch, threshold, 7);
}
