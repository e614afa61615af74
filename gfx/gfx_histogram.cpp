/*
 * Counts sampled pixels per colour channel, then turns the same counters into bar heights.
 * gfx_histogram must run again before each scaling, because gfx_histogram_scale overwrites the
 * counts.
 */
#include "gfx/gfx_histogram.h"

#include <algorithm>
#include <cstring>

#include "app/engine_state.h"

void gfx_histogram(int32_t* hist, const uint32_t* frame)
{
    memset(hist, 0, GFX_HISTOGRAM_BINS * sizeof *hist);
    int64_t w = frame_width, h = frame_height;
    int64_t total = w * h;
    // Frames narrower than 160 or lower than 120 still advance.
    int64_t s = std::max<int64_t>(1, w / 160), t = std::max<int64_t>(1, h / 120);
    // The sample position runs on from row to row and drifts a little to the
    // right each time; it is never re-aligned.
    int64_t p = 2 * w + 2;
    for (int64_t y = 2; y < h; y += t) {
        if (w > 2) {
            int64_t c = 2;
            do {
                c += s;
                // The drift can carry p past the frame: at 160 x 120 the last row would start at
                // pixel 19276 of 19200.
                if (p < total) {
                    uint32_t px = frame[p];
                    hist[px & 255]++;
                    hist[256 + (px >> 8 & 255)]++;
                    hist[512 + (px >> 16 & 255)]++;
                }
                p += s;
            } while (c < w);
        }
        p += w * (t - 1) + 4;
    }
}

void gfx_histogram_scale(int32_t* hist, int32_t height)
{
    for (int ch = 0; ch < 3; ch++) {
        int32_t* b = hist + ch * 256;
        int64_t m = 0;
        // The end bins stay out of the peak, so large black or white areas do not flatten the
        // rest; they are capped to it below.
        for (int i = 1; i <= 254; i++)
            m = std::max<int64_t>(m, b[i]);
        if (m == 0) {
            m = ((int64_t)b[0] + b[255]) / 2;
            if (m == 0)
                m = 1;
        }
        b[0] = (int32_t)std::min<int64_t>(b[0], m);
        b[255] = (int32_t)std::min<int64_t>(b[255], m);
        // Going upward, b[i + 1] is still an unscaled count, so b[255] must be scaled after this
        // loop. With m = 100 and height 50, bins 60 and 80 give 35.
        for (int i = 1; i <= 254; i++)
            b[i] = (int32_t)(height * (((int64_t)b[i] + b[i + 1]) / 2) / m);
        b[0] = (int32_t)(height * (int64_t)b[0] / m);
        b[255] = (int32_t)(height * (int64_t)b[255] / m);
    }
}
