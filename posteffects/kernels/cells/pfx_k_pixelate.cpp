// The pixelate interpolation kernel: the quarter split judged per lane, the
// three lanes scanned together.
#include "posteffects/kernels/cells/pfx_k_pixelate.h"

#include "app/engine_state.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Works on one byte lane by stepping 4 bytes per pixel, so the other lanes and alpha are neither
// read nor written. The recursion ends because the width halves at each cut and a cell 2 wide or
// narrower is not cut again.
void pfx_pixelate_cell(uint8_t* lane, int32_t w, int32_t h, uint8_t t)
{
    if (w < 1 || h < 1)
        return;
    // The row distance is in bytes here, as lane is a byte pointer; cell3 counts its stride in
    // pixels.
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
    // A cell 3 wide and 1 high can still be cut here: its quarters have height 0 and return at
    // once, so its pixels stay as they were.
    if (range > t && w > 2) {
        // Halves are rounded down, so a width of 5 gives two quarters 2 wide and column 4 belongs
        // to neither.
        const int32_t qw = w >> 1, qh = h >> 1;
        pfx_pixelate_cell(lane, qw, qh, t);
        pfx_pixelate_cell(lane + 4 * qw, qw, qh, t);
        pfx_pixelate_cell(lane + qh * stride, qw, qh, t);
        pfx_pixelate_cell(lane + qh * stride + 4 * qw, qw, qh, t);
        return;
    }
    // The limit of 64 applies whatever the threshold is: a 2-wide cell of range 70 keeps its
    // pixels even with a threshold of 100. A 1-wide cell is not held back by its range and takes
    // its mean.
    if (w == 2 && range > 64)
        return;
    const uint8_t mean = (uint8_t)(sum / (w * h));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            lane[y * stride + 4 * x] = mean;
}

// Per-byte minimum and maximum of B, G and R and the sums of each over a
// w x h block (alpha ignored); four pixels a step where the row allows.
static void scan3(const uint32_t* p, int32_t w, int32_t h, int stride, uint32_t* lo, uint32_t* hi, uint32_t sum[3])
{
    // The minimum starts at 255 and the maximum at 0 in every byte, so the first pixel replaces
    // both.
    uint32_t slo = 0xFFFFFFFFu, shi = 0, sb = 0, sg = 0, sr = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), byte = _mm_set1_epi32(0xFF);
    __m128i vlo = _mm_set1_epi8(-1), vhi = zero, vb = zero, vg = zero, vr = zero;
#endif
    for (int y = 0; y < h; y++) {
        const uint32_t* row = p + (size_t)y * stride;
        int x = 0;
#ifdef __SSE2__
        // Steps only while four whole pixels remain, so no load reads past the block; a width of
        // 10 takes two steps and leaves two pixels to the loop below. The loads are unaligned
        // because a cell can begin at any pixel.
        for (; x + 4 <= w; x += 4) {
            const __m128i v = _mm_loadu_si128((const __m128i*)(row + x));
            vlo = _mm_min_epu8(vlo, v);
            vhi = _mm_max_epu8(vhi, v);
            // The mask leaves one colour byte per pixel, and the sum of absolute differences
            // against zero adds those bytes into two 64-bit halves, so the lane sum cannot
            // overflow a byte.
            vb = _mm_add_epi64(vb, _mm_sad_epu8(_mm_and_si128(v, byte), zero));
            vg = _mm_add_epi64(vg, _mm_sad_epu8(_mm_and_si128(_mm_srli_epi32(v, 8), byte), zero));
            vr = _mm_add_epi64(vr, _mm_sad_epu8(_mm_and_si128(_mm_srli_epi32(v, 16), byte), zero));
        }
#endif
        for (; x < w; x++) {
            const uint32_t v = row[x];
            uint32_t m = 0, n = 0;
            for (int k = 0; k < 24; k += 8) {
                const uint32_t a = v >> k & 0xFF, l = slo >> k & 0xFF, u = shi >> k & 0xFF;
                m |= (a < l ? a : l) << k;
                n |= (a > u ? a : u) << k;
            }
            slo = m | 0xFF000000u;
            shi = n;
            sb += v & 0xFF;
            sg += v >> 8 & 0xFF;
            sr += v >> 16 & 0xFF;
        }
    }
#ifdef __SSE2__
    // Two folds bring the four pixels' values down to one: the upper pair onto the lower, then the
    // second pixel onto the first.
    vlo = _mm_min_epu8(vlo, _mm_srli_si128(vlo, 8));
    vlo = _mm_min_epu8(vlo, _mm_srli_si128(vlo, 4));
    vhi = _mm_max_epu8(vhi, _mm_srli_si128(vhi, 8));
    vhi = _mm_max_epu8(vhi, _mm_srli_si128(vhi, 4));
    const uint32_t qlo = (uint32_t)_mm_cvtsi128_si32(vlo), qhi = (uint32_t)_mm_cvtsi128_si32(vhi);
    uint32_t m = 0, n = 0;
    // Joins the vector result with that of the leftover pixels. In blocks narrower than 4 the
    // vectors still hold their start values of 255 and 0, which change nothing here.
    for (int k = 0; k < 24; k += 8) {
        const uint32_t a = qlo >> k & 0xFF, l = slo >> k & 0xFF, b = qhi >> k & 0xFF, u = shi >> k & 0xFF;
        m |= (a < l ? a : l) << k;
        n |= (b > u ? b : u) << k;
    }
    slo = m;
    shi = n;
    auto total = [](__m128i s) { return (uint32_t)(_mm_cvtsi128_si32(s) + _mm_cvtsi128_si32(_mm_srli_si128(s, 8))); };
    sb += total(vb);
    sg += total(vg);
    sr += total(vr);
#endif
    *lo = slo;
    *hi = shi;
    sum[0] = sb;
    sum[1] = sg;
    sum[2] = sr;
}

// The same step for the lanes of mask (bit k for lane k) at once: one scan
// gives each lane's range and sum, then each lane is cut, kept or filled by
// its own rule, the cut lanes going down together.
static void cell3(uint32_t* p, int32_t w, int32_t h, uint8_t t, int mask)
{
    // A single pixel is its own mean: nothing to do.
    if (w < 1 || h < 1 || !mask || (w == 1 && h == 1))
        return;
    const int stride = frame_width;
    uint32_t lo, hi, sum[3];
    scan3(p, w, h, stride, &lo, &hi, sum);
    int cut = 0;
    uint32_t fill_mask = 0, fill = 0;
    for (int k = 0; k < 3; k++) {
        if (!(mask >> k & 1))
            continue;
        const int range = (int)(hi >> 8 * k & 0xFF) - (int)(lo >> 8 * k & 0xFF);
        if (range > t && w > 2)
            cut |= 1 << k;
        else if (!(w == 2 && range > 64)) {
            // A truncated mean is at most 255, so it fits its lane's byte without spilling into
            // the next. For lane 1 with sum 1000 over 4 x 4 pixels the mean is 62, stored as 62 <<
            // 8.
            fill_mask |= 0xFFu << 8 * k;
            fill |= (sum[k] / (uint32_t)(w * h)) << 8 * k;
        }
    }
    // Filling before the cuts is harmless because a lane is either filled or cut, so the quarters
    // still scan unchanged values in the lanes they are given.
    if (fill_mask)
        for (int y = 0; y < h; y++) {
            uint32_t* row = p + (size_t)y * stride;
            for (int x = 0; x < w; x++)
                row[x] = (row[x] & ~fill_mask) | fill;
        }
    if (cut) {
        const int32_t qw = w >> 1, qh = h >> 1;
        // Passes cut rather than mask, so lanes already filled are not judged again in the
        // quarters.
        cell3(p, qw, qh, t, cut);
        cell3(p + qw, qw, qh, t, cut);
        cell3(p + (size_t)qh * stride, qw, qh, t, cut);
        cell3(p + (size_t)qh * stride + qw, qw, qh, t, cut);
    }
}

void pfx_k_pixelate_interpol(uint32_t* frame, uint8_t threshold)
{
    // A frame under 4 pixels in either direction gives an empty cell and is left unchanged; 640 x
    // 480 gives cells of 160 x 120.
    const int32_t cw = frame_width / 4, ch = frame_height / 4;
    if (!frame || cw < 1 || ch < 1)
        return;
    // The mask 7 sets bits 0 to 2, which starts every grid cell with all three colour lanes.
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++)
            cell3(frame + (size_t)j * ch * frame_width + (size_t)i * cw, cw, ch, threshold, 7);
}
