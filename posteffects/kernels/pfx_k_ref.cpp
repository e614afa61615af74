// The reference set of the posteffect kernel loops: plain loops written as
// the kernels are defined. They give the bytes every other set must give.
#include <cstring>

#include "gfx/pix_kernels.h"
#include "posteffects/kernels/pfx_k_colour_loops.h"
#include "posteffects/kernels/pfx_k_loops.h"
#include "posteffects/kernels/pfx_k_median_loops.h"
#include "posteffects/kernels/pfx_k_resize_loops.h"
#include "posteffects/kernels/pfx_k_vertical3d_loops.h"
#include "posteffects/kernels/pfx_kernels.h"

namespace {

// Rows and columns closer than g.n to the frame's edge are not written, so d keeps there what it
// held.
template <int Size>
void blur_ref(uint32_t* d, const uint32_t* s, int w, int h)
{
    const pfx_blur_grid& g = pfx_blur_grids[Size];
    for (int y = g.n; y < h - g.n; y++)
        for (int x = g.n; x < w - g.n; x++)
            d[(long)y * w + x] = pfx_blur_pixel(g, s + (long)y * w + x, w);
}

void emboss_ref(uint32_t* d, const uint32_t* f, const uint8_t* lut, int w, int h)
{
    // The clear gives the one-pixel border its zeros, and it wipes d before f is read, so the two
    // must be different frames.
    memset(d, 0, 4 * (size_t)w * h);
    for (int y = 1; y < h - 1; y++)
        for (int x = 1; x < w - 1; x++) {
            long i = (long)y * w + x;
            uint32_t p = 0;
            for (int k = 0; k < 3; k++) {
                int hd = pfx_byte(f[i - 1], k) - pfx_byte(f[i + 1], k);
                int vd = pfx_byte(f[i - w], k) - pfx_byte(f[i + w], k);
                // Both differences run from -255 to 255, so adding 255 makes them table indices
                // 0..510 in rows of 512. With hd = 10 and vd = -5 the entry is 250 * 512 + 265 =
                // 128265.
                p |= (uint32_t)lut[(vd + 255) * 512 + hd + 255] << (8 * k);
            }
            d[i] = p;
        }
}

void emboss_blur_ref(uint32_t* d, const uint32_t* s, const uint8_t* gain, int w, int h)
{
    for (int y = 1; y < h - 1; y++)
        for (int x = 1; x < w - 1; x++) {
            long i = (long)y * w + x;
            // Only bytes 0 to 2 are replaced below, so the fourth byte stays as d had it.
            uint32_t p = d[i];
            for (int k = 0; k < 3; k++) {
                int dx = pfx_byte(s[i - 1], k) - pfx_byte(s[i + 1], k);
                int dy = pfx_byte(s[i - w], k) - pfx_byte(s[i + w], k);
                // dx and dy can be negative, so gain must point at the middle of its table, with
                // entries from -255 to 255. Each gain is halved before the addition, which holds g
                // to 254 at most and drops both low bits: gains 3 and 3 give 2.
                int g = (gain[dx] >> 1) + (gain[dy] >> 1);
                p = pfx_with_byte(p, k, pfx_spread_byte(s, w, h, x, y, g, k));
            }
            d[i] = p;
        }
}

void luma_pixel_luma_ref(uint32_t* d, const uint32_t* s, const uint16_t* ramp, int w, int h)
{
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // c is the side of the grid cell this pixel falls in and is used as a divisor, so no
            // ramp entry reached may be 0. With c = 8, the pixel at x = 21, y = 10 copies the one
            // at 16, 8.
            int c = ramp[pix_rgb_sum(s[(long)y * w + x])];
            d[(long)y * w + x] = s[(long)(y - y % c) * w + x - x % c];
        }
}

void luma_pixel_rgb_ref(uint32_t* d, const uint32_t* s, const uint16_t* ramp, int w, int h)
{
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            long i = (long)y * w + x;
            uint32_t p = d[i];
            for (int k = 0; k < 3; k++) {
                // Each channel looks up its own cell size, so the three bytes of one result may
                // come from three different source pixels.
                int c = ramp[pfx_byte(s[i], k)];
                p = pfx_with_byte(p, k, pfx_byte(s[(long)(y - y % c) * w + x - x % c], k));
            }
            d[i] = p;
        }
}

void luma_blur_luma_ref(uint32_t* d, const uint32_t* s, const uint8_t* ramp, int w, int h, int y0, int y1)
{
    // Only rows y0 to y1 - 1 are written, while the sampling gets the whole frame's w and h, so a
    // frame can be done in bands of rows.
    for (int y = y0; y < y1; y++)
        for (int x = 0; x < w; x++) {
            long i = (long)y * w + x;
            int dist = ramp[pix_rgb_sum(s[i])];
            uint32_t p = d[i];
            for (int k = 0; k < 3; k++)
                p = pfx_with_byte(p, k, pfx_spread_byte(s, w, h, x, y, dist, k));
            d[i] = p;
        }
}

void luma_blur_rgb_ref(uint32_t* d, const uint32_t* s, const uint8_t* ramp, int w, int h)
{
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            long i = (long)y * w + x;
            uint32_t p = d[i];
            for (int k = 0; k < 3; k++)
                p = pfx_with_byte(p, k, pfx_spread_byte(s, w, h, x, y, ramp[pfx_byte(s[i], k)], k));
            d[i] = p;
        }
}

// The tested pixels: rows 1 to h - 2 in memory order, less the first pixel
// of row 1 and the last of row h - 2; neighbours in memory order too.
void contour_luma_ref(uint32_t* d, const uint32_t* s, int step, int w, int h)
{
    // With w = 10 and h = 5 the run is 11 .. 38, so i - w and i + w stay within the frame's
    // indices 0 .. 49.
    long first = (long)w + 1, last = (long)w * (h - 1) - 2;
    // The threshold is on the scale of a sum of three bytes, hence 3 * step: step 64 tests 192,
    // 384 and 576. step must be above 0 or t never gets to the end.
    for (int t = 3 * step; t < 768; t += 3 * step)
        for (long i = first; i <= last; i++) {
            int low = (pix_rgb_sum(s[i + 1]) <= t) + (pix_rgb_sum(s[i - w]) <= t) +
                      (pix_rgb_sum(s[i + w]) <= t);
            // 0 or 3 means the right, upper and lower neighbours all lie on one side of t. Sums
            // 100, 200 and 210 at t = 192 give 1, so the source pixel is copied; pixels that pass
            // at no threshold keep what d held.
            if (low != 0 && low != 3)
                d[i] = s[i];
        }
}

void contour_rgb_ref(uint32_t* d, const uint32_t* s, int step, int w, int h)
{
    long first = (long)w + 1, last = (long)w * (h - 1) - 2;
    // Here the channels are tested separately against all four neighbours, so a pixel of d may
    // take one byte from s and keep the others. As above, step must be positive.
    for (int t = step; t < 256; t += step)
        for (int k = 0; k < 3; k++)
            for (long i = first; i <= last; i++) {
                int low = (pfx_byte(s[i - 1], k) <= t) + (pfx_byte(s[i + 1], k) <= t) +
                          (pfx_byte(s[i - w], k) <= t) + (pfx_byte(s[i + w], k) <= t);
                if (low != 0 && low != 4)
                    d[i] = pfx_with_byte(d[i], k, pfx_byte(s[i], k));
            }
}

void negate_ref(uint32_t* v, size_t n)
{
    // Being an exclusive or, a second call restores the pixels.
    for (size_t i = 0; i < n; i++)
        v[i] ^= PFX_RGB_MASK;
}

void difference_ref(uint32_t* f, uint32_t* p, int type, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        // The incoming pixel is saved before f is overwritten, because p must end up holding the
        // plain frame, not the difference, for the next call to compare with.
        uint32_t v = f[i];
        f[i] = pfx_diff_pixel(v, p[i], type);
        p[i] = v;
    }
}

void modulo_ref(uint32_t* v, const uint8_t* xs, const uint8_t* ys, int w, int h)
{
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            v[(long)y * w + x] = pfx_modulo_pixel(v[(long)y * w + x], xs[x], ys[y]);
}

void hue_ref(uint32_t* v, const uint8_t* keep, const uint8_t* put, int third, size_t n)
{
    for (size_t i = 0; i < n; i++)
        v[i] = pfx_hue_pixel(v[i], keep, put, third);
}

void tile_rows_ref(uint32_t* t, uint32_t* b, int w, uint32_t near, uint32_t far)
{
    for (int x = 0; x < w; x++)
        pfx_tile_rows_pixel(t + x, b + x, near, far);
}

void posterize_ref(uint32_t* v, int level, size_t n)
{
    for (size_t i = 0; i < n; i++)
        v[i] = pfx_posterize_pixel(v[i], level);
}

void dither_ref(uint32_t* v, const uint8_t* m, int side, uint32_t high, uint32_t low, int w, int h)
{
    // The side x side matrix repeats across the frame: with side 4, the pixel at x = 6, y = 5 uses
    // entry 1 * 4 + 2 = 6.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            v[(long)y * w + x] = pfx_dither_pixel(v[(long)y * w + x], m[y % side * side + x % side], high, low);
}

// Vertical 3D, one column at a time.
void v3d_line_luma_ref(uint32_t* d, const uint32_t* s, const uint8_t* lift, int w, int h)
{
    for (int x = 0; x < w; x++)
        v3d_line_luma_column(d, s, lift, w, h, x);
}

void v3d_line_rgb_ref(uint32_t* d, const uint32_t* s, const uint8_t* lift, int w, int h)
{
    for (int x = 0; x < w; x++)
        v3d_line_rgb_column(d, s, lift, w, h, x);
}

void v3d_alfa_luma_ref(uint32_t* d, const uint32_t* s, const uint8_t* lift, const uint8_t* coltab, int w, int h)
{
    // Cleared first, so pixels no streak writes end as 0.
    memset(d, 0, 4 * (size_t)w * h);
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            const uint32_t px = s[(long)y * w + x];
            v3d_streak(d + (long)y * w + x, px, lift[pix_rgb_sum(px)], y, w, coltab);
        }
}

void sharpen_ref(uint32_t* d, const uint32_t* s, int w, int h)
{
    // The one-pixel border is left unwritten because its pixels lack a neighbour; pfx_k_sharpen
    // fills it in afterwards.
    for (int y = 1; y < h - 1; y++)
        for (int x = 1; x < w - 1; x++)
            d[(long)y * w + x] = pfx_sharpen_pixel(s + (long)y * w + x, w);
}

}  // namespace

// A const object at namespace scope is private to its source file in C++ unless declared extern
// first, so this declaration lets other files link to the table.
extern const pfx_kernels pfx_kernels_ref;
// The entries are matched to the fields of pfx_kernels by position, so their order must follow
// that struct. The blur entries are in order too: entry i uses pfx_blur_grids[i].
const pfx_kernels pfx_kernels_ref = {
    "ref",
    {blur_ref<0>, blur_ref<1>, blur_ref<2>, blur_ref<3>, blur_ref<4>, blur_ref<5>},
    emboss_ref,
    emboss_blur_ref,
    luma_pixel_luma_ref,
    luma_pixel_rgb_ref,
    luma_blur_luma_ref,
    luma_blur_rgb_ref,
    contour_luma_ref,
    contour_rgb_ref,
    pfx_rs_row_ref,
    pfx_rs_col_ref,
    pfx_median_rows_ref,
    pfx_median_cols_ref,
    negate_ref,
    difference_ref,
    modulo_ref,
    hue_ref,
    pfx_tile_row,
    tile_rows_ref,
    posterize_ref,
    dither_ref,
    v3d_line_luma_ref,
    v3d_line_rgb_ref,
    v3d_wire_luma,
    v3d_wire_rgb,
    v3d_alfa_luma_ref,
    sharpen_ref,
};
