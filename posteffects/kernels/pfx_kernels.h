// The inner loops of the posteffect kernels as sets, like the picture
// library's (gfx/pix_kernels.h): the plain reference set defines the bytes;
// the sets compiled for SSE2 and AVX2 give the same bytes faster. The kernels
// call the best set this CPU runs. Every loop works on frames of w x h
// pixels, rows w pixels apart, and reads only its source frame.
#pragma once
#include <cstddef>
#include <cstdint>

#define PFX_BLUR_SIZES 6
// Entries of the luma ramps (indexed by B + G + R, so 766 are read), with
// room for a 32-bit read at the last one.
#define PFX_LUMA_RAMP 772

// The longest median (level) the fast sets run down the columns with sorted
// windows; longer ones are faster along rows (the kernel turns the frame).
#define PFX_MEDIAN_SORTED 32

struct pfx_rs_tap;

struct pfx_kernels {
    const char* name;
    // Weighted blur of size 1..6 (entry 0..5): the interior of d, band
    // 1, 1, 2, 2, 3, 4, from s; the band of d is not written.
    void (*blur[PFX_BLUR_SIZES])(uint32_t* d, const uint32_t* s, int w, int h);
    // Emboss relief: every byte of d; interior B, G, R from the 512 x 512
    // lookup, alpha and the outer ring 0.
    void (*emboss)(uint32_t* d, const uint32_t* f, const uint8_t* lut, int w, int h);
    // Emboss blur: interior B, G, R of d; gain[-255..255] the gradient gain.
    void (*emboss_blur)(uint32_t* d, const uint32_t* s, const uint8_t* gain, int w, int h);
    // Luma pixel: cell size ramp[B + G + R] (whole pixels) or ramp[byte]
    // (B, G, R alone; alpha of d kept).
    void (*luma_pixel_luma)(uint32_t* d, const uint32_t* s, const uint16_t* ramp, int w, int h);
    void (*luma_pixel_rgb)(uint32_t* d, const uint32_t* s, const uint16_t* ramp, int w, int h);
    // Luma blur: distance ramp[B + G + R] or ramp[byte]; alpha of d kept.
    // The luma one writes rows y0 to y1 - 1 of the w x h frame only, so that
    // parts of a frame can run at once.
    void (*luma_blur_luma)(uint32_t* d, const uint32_t* s, const uint8_t* ramp, int w, int h, int y0, int y1);
    void (*luma_blur_rgb)(uint32_t* d, const uint32_t* s, const uint8_t* ramp, int w, int h);
    // Contour picture into d (which the caller cleared): step at least 1.
    void (*contour_luma)(uint32_t* d, const uint32_t* s, int step, int w, int h);
    void (*contour_rgb)(uint32_t* d, const uint32_t* s, int step, int w, int h);
    // Resize (pfx_k_resize_loops.h): one source row s (pixels s[-3] to
    // s[sw + 2] readable) into dw pixels of 16-bit channel values; then six
    // such rows weighted by w into dw pixels of d.
    void (*resize_row)(int16_t* out, const uint32_t* s, const pfx_rs_tap* taps, int dw);
    void (*resize_col)(uint32_t* d, const int16_t* const* rows, const int16_t* w, int dw);
    // Median of 2 level + 1 (level 1..127) along every row, or every column,
    // of s (pfx_k_median_loops.h): columns (rows) level .. w - level - 2
    // (h - level - 2) of d; nothing else of d is written.
    void (*median_rows)(uint32_t* d, const uint32_t* s, int w, int h, int level);
    void (*median_cols)(uint32_t* d, const uint32_t* s, int w, int h, int level);
    // B, G, R of n pixels inverted, alpha kept.
    void (*negate)(uint32_t* v, size_t n);
    // Difference of n pixels f against p by type 0..2, p then f's old bytes.
    void (*difference)(uint32_t* f, uint32_t* p, int type, size_t n);
    // Colour bytes modulo ramps: B = ys[y] mod B, G = xs[x] mod G,
    // R = (xs[x] + ys[y]) mod R, 0 for a byte of 0; alpha kept.
    void (*modulo)(uint32_t* v, const uint8_t* xs, const uint8_t* ys, int w, int h);
    // Hue of n pixels: new R, G, B = keep[byte from] + put[byte to] with the
    // bytes of the third (0..2) as pfx_k_hue chooses them; both rows are
    // readable 3 bytes past entry 255 (rows of coltab).
    void (*hue)(uint32_t* v, const uint8_t* keep, const uint8_t* put, int third, size_t n);
    // Tile seams: the left and right bands of one row of w pixels, `size`
    // steps of `step`; then the top row t and bottom row b at one distance
    // (t and b may be one row).
    void (*tile_row)(uint32_t* row, int w, int size, uint32_t step);
    void (*tile_rows)(uint32_t* t, uint32_t* b, int w, uint32_t near, uint32_t far);
    // Posterize: B, G, R = floor(byte / level) x level, level 1..255; alpha
    // kept.
    void (*posterize)(uint32_t* v, int level, size_t n);
    // Dither: a pixel becomes high when floor((B + G + R) / 3) is above the
    // entry [y mod side][x mod side] of the side x side matrix m (side 4, 8
    // or 16), else low.
    void (*dither)(uint32_t* v, const uint8_t* m, int side, uint32_t high, uint32_t low, int w, int h);
    // Vertical 3D reliefs into d, lifted by lift[B + G + R] (768 entries) or
    // lift[byte] (256): solid columns write every colour byte of d (line_luma
    // alpha too), wires and streaks all of d.
    void (*v3d_line_luma)(uint32_t* d, const uint32_t* s, const uint8_t* lift, int w, int h);
    void (*v3d_line_rgb)(uint32_t* d, const uint32_t* s, const uint8_t* lift, int w, int h);
    void (*v3d_wire_luma)(uint32_t* d, const uint32_t* s, const uint8_t* lift, int w, int h);
    void (*v3d_wire_rgb)(uint32_t* d, const uint32_t* s, const uint8_t* lift, int w, int h);
    void (*v3d_alfa_luma)(uint32_t* d, const uint32_t* s, const uint8_t* lift, const uint8_t* coltab, int w, int h);
    // Sharpen: the interior of d (rows and columns 1 .. h - 2, w - 2) from
    // s, every byte 5 c - n - s - e - w held to 0..255; the border of d is
    // not written.
    void (*sharpen)(uint32_t* d, const uint32_t* s, int w, int h);
};

extern const pfx_kernels pfx_kernels_ref;

// The sets this CPU runs, the reference first and the fastest last; returns
// their number (at most 3).
int pfx_kernel_sets(const pfx_kernels* out[3]);

// The set the kernels use.
const pfx_kernels* pfx_kernels_active();
