// The inner loops of the posteffect kernels as sets, like the picture
// library's (gfx/pix_kernels.h): the plain reference set defines the bytes;
// the sets compiled for SSE2 and AVX2 give the same bytes faster. The kernels
// call the best set this CPU runs. Every loop works on frames of w x h
// pixels, rows w pixels apart, and reads only its source frame.
#pragma once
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
    void (*luma_blur_luma)(uint32_t* d, const uint32_t* s, const uint8_t* ramp, int w, int h);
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
};

extern const pfx_kernels pfx_kernels_ref;

// The sets this CPU runs, the reference first and the fastest last; returns
// their number (at most 3).
int pfx_kernel_sets(const pfx_kernels* out[3]);

// The set the kernels use.
const pfx_kernels* pfx_kernels_active();
