// Nearest-pixel scalers and fitters over the render-size frame, and the
// bilinear 1024 x 768 enlarger. Positions step in 8.8 fixed point; every
// source index is kept inside its source.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "app/engine_state.h"
#include "app/frame_copy.h"
#include "posteffects/kernels/pfx_k_tables.h"

// The source: its row stride and the columns and rows that may be read.
struct fit_source {
    // Not owned; the pixels stay the caller's.
    const uint32_t* px;
    // The stride counts pixels, not bytes. The column and row counts must be at least 1, or the
    // limits in nearest() would turn into index -1.
    int32_t stride, cols, rows;
};

static fit_source render_frame(const uint32_t* src)
{
    return {src, frame_width, frame_width, frame_height};
}

// w x h destination pixels from (x0, y0); source position (x step x, y0_pos +
// y step y) in 8.8 fixed point.
static void nearest(const fit_source& s, uint8_t* dst, int32_t pitch, int32_t x0, int32_t y0, int32_t w, int32_t h,
                    int64_t xstep, int64_t ystep, int64_t ypos0)
{
    // Positions are multiplied out from the start for each pixel rather than summed, and the shift
    // by 8 drops the fraction. A step of 576 (2.25 rows) therefore reads source rows 0, 2, 4, 6,
    // 9.
    for (int32_t y = 0; y < h; y++) {
        int64_t sy = std::min<int64_t>((ypos0 + ystep * y) >> 8, s.rows - 1);
        const uint32_t* row = s.px + (size_t)sy * s.stride;
        // The pitch is in bytes and x0 in pixels, so the row offset is added before the cast and
        // x0 after it.
        uint32_t* out = (uint32_t*)(dst + (ptrdiff_t)(y0 + y) * pitch) + x0;
        for (int32_t x = 0; x < w; x++)
            out[x] = row[std::min<int64_t>((xstep * x) >> 8, s.cols - 1)];
    }
}

// Zeroes w pixels in each of the given rows; a count of 0 or less does nothing.
static void clear_rows(uint8_t* dst, int32_t pitch, int32_t x0, int32_t y0, int32_t rows, int32_t w)
{
    for (int32_t y = 0; y < rows; y++)
        memset((uint32_t*)(dst + (ptrdiff_t)(y0 + y) * pitch) + x0, 0, (size_t)w * 4);
}

// The members rely on both sizes being positive: the aspect divides by frame_height, and the row
// limits need frame_height - 1 to be at least 0.
static bool frame_usable(const uint32_t* src, const uint8_t* dst)
{
    return src && dst && frame_width > 0 && frame_height > 0;
}

void frame_scale_640x480(const uint32_t* src, uint8_t* dst, int32_t pitch)
{
    if (!frame_usable(src, dst))
        return;
    nearest(render_frame(src), dst, pitch, 0, 0, 640, 480, (int64_t)frame_width * 256 / 640,
            (int64_t)frame_height * 256 / 480, 0);
}

void frame_scale_rows(const uint32_t* src, uint8_t* dst, int32_t width, int32_t height, int32_t first_row,
                      int32_t last_row, int32_t pitch)
{
    if (!frame_usable(src, dst) || width < 1 || height < 1)
        return;
    // The order matters: first_row is settled first and then serves as the lower limit of
    // last_row, so a reversed range shrinks to the single row first_row.
    first_row = std::clamp(first_row, 0, frame_height - 1);
    last_row = std::clamp(last_row, first_row, frame_height - 1);
    // The added 256 counts last_row itself. Rows 100 to 339 into 240 rows give 61440 / 240 = 256,
    // exactly one source row per output row, ending on 339.
    nearest(render_frame(src), dst, pitch, 0, 0, width, height, (int64_t)frame_width * 256 / width,
            ((int64_t)(last_row - first_row) * 256 + 256) / height, (int64_t)first_row * 256);
}

void frame_fit_1024x768(const uint32_t* src, uint8_t* dst, int32_t pitch)
{
    if (!frame_usable(src, dst))
        return;
    float aspect = (float)frame_width / (float)frame_height;
    // A 1920 x 1080 frame gives 576 rows with bars of 96. The lower limit of 1 keeps the row step
    // below from dividing by zero for an extremely wide frame.
    int32_t h = std::max(1, (int32_t)std::min(768.0f, 1024.0f / aspect));
    int32_t bar = (768 - h) / 2;
    if (bar > 0) {
        clear_rows(dst, pitch, 0, 0, bar, 1024);
        clear_rows(dst, pitch, 0, bar + h, bar, 1024);
    }
    nearest(render_frame(src), dst, pitch, 0, bar, 1024, h, (int64_t)frame_width * 256 / 1024,
            (int64_t)frame_height * 256 / h, 0);
}

void frame_fit(const uint32_t* src, uint8_t* dst, int32_t width, int32_t height, int32_t pitch)
{
    if (!frame_usable(src, dst) || width < 1 || height < 1)
        return;
    float aspect = (float)frame_width / (float)frame_height;
    int32_t w = width, x0 = 0;
    // Held in 64 bits because a very tall frame can give a huge height before the limit below cuts
    // it.
    int64_t h = (int64_t)((float)width / aspect);
    // Full width would be too tall, so the height decides instead. 1920 x 1080 into 400 x 100
    // gives 225 rows, cut to 100; the width becomes 177 and x0 111.
    if (h >= height) {
        h = height;
        w = (int32_t)std::min<float>((float)width, aspect * (float)height);
        x0 = (width - w) / 2;
    }
    // Truncation can leave zero, as for a wide frame into 1 x 1, and both values are divisors
    // below.
    if (w < 1 || h < 1)
        return;
    int32_t bar = (height - (int32_t)h) / 2;
    if (bar > 0) {
        clear_rows(dst, pitch, x0, 0, bar, w);
        clear_rows(dst, pitch, x0, bar + (int32_t)h, bar, w);
    }
    nearest(render_frame(src), dst, pitch, x0, bar, w, (int32_t)h, (int64_t)frame_width * 256 / w,
            (int64_t)frame_height * 256 / h, 0);
}

void frame_scale_4x3(const uint32_t* src, uint8_t* dst, int32_t width, int32_t height, int32_t pitch)
{
    if (!frame_usable(src, dst) || width < 1 || height < 1)
        return;
    // The divisor lies just under 4/3, so truncation still gives the full count: 640 / 1.3333 is
    // about 480.01, hence 480 rows.
    int32_t rows = std::min(height, (int32_t)((float)width / 1.3333f));
    if (rows < 1)
        return;
    nearest({src, 1024, 1024, frame_height}, dst, pitch, 0, 0, width, rows, (int64_t)frame_width * 256 / width,
            (int64_t)frame_height * 256 / rows, 0);
}

void frame_scale_bilinear_1024x768(const uint32_t* src, uint8_t* dst, int32_t pitch)
{
    if (!frame_usable(src, dst))
        return;
    const int32_t cols = 640, rows = frame_height;
    int64_t xstep = (int64_t)frame_width * 256 / 1024, ystep = (int64_t)frame_height * 256 / 768;
    for (int32_t y = 0; y < 767; y++) {
        int64_t ypos = ystep * y;
        int64_t sy = std::min<int64_t>(ypos >> 8, rows - 1);
        // On the last row the lower neighbour is the row itself, so nothing past the source is
        // read; sx1 does the same for columns.
        int64_t sy1 = std::min<int64_t>(sy + 1, rows - 1);
        const uint8_t* r0 = (const uint8_t*)(src + (size_t)sy * cols);
        const uint8_t* r1 = (const uint8_t*)(src + (size_t)sy1 * cols);
        uint8_t* out = dst + (ptrdiff_t)y * pitch;
        for (int32_t x = 0; x < 1024; x++, out += 4) {
            int64_t xpos = xstep * x;
            int64_t sx = std::min<int64_t>(xpos >> 8, cols - 1);
            int64_t sx1 = std::min<int64_t>(sx + 1, cols - 1);
            int32_t i = (int32_t)((xpos & 15) + 16 * ((ypos >> 4) & 15));
            // The order is upper left, upper right, lower left, lower right, and it has to match
            // the first index of pfx_mosaic_weights.
            const uint8_t* n[4] = {r0 + sx * 4, r0 + sx1 * 4, r1 + sx * 4, r1 + sx1 * 4};
            for (int b = 0; b < 3; b++) {
                uint32_t sum = 0;
                for (int k = 0; k < 4; k++)
                    sum += (uint32_t)n[k][b] * pfx_mosaic_weights[k][i];
                out[b] = (uint8_t)(sum >> 8);
            }
        }
    }
}
