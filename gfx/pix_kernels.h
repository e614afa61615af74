// The inner loops behind the pixel operations, as sets of kernels: the plain
// reference set, and vector sets for the CPUs that can run them. Every set
// gives the same bytes as the reference. The pixel operations call the best
// set this CPU runs; the vector sets hand their leftover tails to the
// reference set.
#pragma once
#include <cstddef>
#include <cstdint>

struct pix_kernels {
    const char* name;
    // Byte-wise kernels over `bytes` bytes.
    void (*blend)(uint8_t* d, const uint8_t* s, int f, size_t bytes);
    void (*add_mix)(uint8_t* d, const uint8_t* s, int level, size_t bytes);
    void (*add_fold_mix)(uint8_t* d, const uint8_t* s, int level, size_t bytes);
    void (*sub_fold_mix)(uint8_t* d, const uint8_t* s, int level, size_t bytes);
    void (*mul_mix)(uint8_t* d, const uint8_t* s, int level, size_t bytes);
    void (*invert_mix)(uint8_t* v, int level, size_t bytes);
    void (*add)(uint8_t* d, const uint8_t* a, const uint8_t* b, size_t bytes);   // min(255, a + b)
    void (*sub)(uint8_t* d, const uint8_t* a, const uint8_t* b, size_t bytes);   // max(0, a - b)
    void (*mul)(uint8_t* d, const uint8_t* a, const uint8_t* b, size_t bytes);   // a x b / 256
    void (*scale)(uint8_t* d, const uint8_t* s, int level, size_t bytes);
    void (*halves)(uint8_t* d, const uint8_t* a, const uint8_t* b, size_t bytes); // a/2 + b/2
    // Pixel-wise kernels over n pixels.
    void (*blend_map)(uint32_t* d, const uint32_t* s, const uint8_t* map, const uint8_t* table, size_t n);
    // words: the weight row already moved on by 6 x offset.
    void (*blend_lumakey)(uint32_t* d, const uint32_t* s, const uint32_t* words, size_t n);
    void (*add_const)(uint32_t* v, uint32_t colour, size_t n);
    void (*tint)(uint32_t* v, uint32_t colour, size_t n);
    void (*grey)(uint32_t* v, size_t n);
    void (*luma_to_alpha)(uint32_t* v, size_t n);
    void (*luma8)(uint8_t* map, const uint32_t* v, size_t n);
    void (*saturation)(uint32_t* v, int level, size_t n);
    // limit: the pixel becomes high when B + G + R > limit.
    void (*threshold2)(uint32_t* v, int limit, uint32_t low, uint32_t high, size_t n);
    // limit: each byte becomes high's when it is > limit.
    void (*threshold2_rgb)(uint32_t* v, int limit, uint32_t low, uint32_t high, size_t n);
    // Whole frames of w x h pixels.
    void (*displace)(uint32_t* d, const uint32_t* s, const uint32_t* map, int amount, int w, int h);
    // Box blur passes from s into d over w columns and h rows, rows stride
    // pixels apart, box size n (1..255, below the run's length); the fourth
    // byte of d is kept.
    void (*box_h)(uint32_t* d, const uint32_t* s, int w, int h, int n, size_t stride);
    void (*box_v)(uint32_t* d, const uint32_t* s, int w, int h, int n, size_t stride);
    // Rectangles of w x h pixels, rows d_stride and s_stride pixels apart;
    // s and d share no byte (the vector sets read a row's last pixels before
    // storing the ones next to them). The colour table's mix multiplied out
    // (for a table of computed weights, see gfx/coltab_mix.h): B, G, R of d
    // become s x k / 127 + d x (127 - k) / 127, each rounded down; d's alpha
    // stays.
    void (*weigh_mix)(uint32_t* d, size_t d_stride, const uint32_t* s, size_t s_stride, size_t w, size_t h,
                      int k);   // k 0..127
    // The same at each pixel's own weight from the alpha a of s: a / 2 at
    // opacity 255, else a x opacity / 512. With add_alpha, a x opacity / 256
    // is added to d's alpha, up to 255.
    void (*weigh_mix_alpha)(uint32_t* d, size_t d_stride, const uint32_t* s, size_t s_stride, size_t w, size_t h,
                            int opacity, int add_alpha);
    // Where the luminance of s lies in lo .. hi, d's B, G, R become s's.
    void (*luma_key_copy)(uint32_t* d, size_t d_stride, const uint32_t* s, size_t s_stride, size_t w, size_t h,
                          int lo, int hi);
    // weigh_mix_alpha with each column at its own opacity: the pixels of
    // column i at opacity[i] (0..255), no alpha added.
    void (*weigh_mix_alpha_each)(uint32_t* d, size_t d_stride, const uint32_t* s, size_t s_stride,
                                 const uint8_t* opacity, size_t w, size_t h);
    // The luminance of n pixels of s into map (as luma8) and the keyed
    // pixels into key: where the luminance lies in lo .. hi, s's pixel with
    // alpha 255, else 0.
    void (*luma_key)(uint8_t* map, uint32_t* key, const uint32_t* s, size_t n, int lo, int hi);
};

// pix_kernels::weigh_mix's weight of a source alpha at an opacity.
inline int pix_alpha_weight(int a, int opacity)
{
    return opacity == 255 ? a >> 1 : (a * opacity) >> 9;
}

extern const pix_kernels pix_kernels_ref;

// The kernel sets this CPU runs, the reference first and the fastest last;
// returns their number (at most 3).
int pix_kernel_sets(const pix_kernels* out[3]);

// The set the pixel operations use.
const pix_kernels* pix_kernels_active();

// The blend core as the vector lanes compute it: the low 16 bits of
// (s - d) x f, shifted right by 8, added to d modulo 256. For f in 0..256
// this is floor((d x (256 - f) + s x f) / 256).
inline uint8_t pix_blend_byte(int d, int s, int f)
{
    return (uint8_t)(((((uint32_t)(s - d) * (uint32_t)f) & 0xFFFFu) >> 8) + (uint32_t)d);
}

inline int pix_luma(uint32_t p)
{
    int b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
    return ((28 * b + 151 * g) >> 8) + ((76 * r) >> 8);
}

inline int pix_rgb_sum(uint32_t p)
{
    return (int)(p & 0xFF) + (int)((p >> 8) & 0xFF) + (int)((p >> 16) & 0xFF);
}

// Division of a box sum (at most 255 x n) by n (1..255) in 16-bit lanes:
// ((sum + inc) x m) >> (16 + shift), exact for every such sum.
struct pix_box_div {
    uint16_t m;
    uint8_t shift;
    uint8_t inc;
};

inline pix_box_div pix_box_divisor(int n)
{
    int s = 0;
    while ((2 << s) <= n)
        s++;
    uint64_t k = 1ull << (16 + s);
    uint64_t up = (k + n - 1) / n, err = up * n - k;
    if (up <= 0xFFFF && 255ull * n * err < k)
        return {(uint16_t)up, (uint8_t)s, 0};
    uint64_t down = k / n;
    return {(uint16_t)(down < 0xFFFF ? down : 0xFFFF), (uint8_t)s, 1};
}
