// The reference kernels: one plain loop per operation, the arithmetic written
// out exactly as the vector lanes do it.
#include <algorithm>

#include "gfx/pix_kernels.h"

namespace {

// Works on bytes, so alpha blends like the colours. The vector kernels pass their leftover tail
// here, which may be 0 bytes.
void ref_blend(uint8_t* d, const uint8_t* s, int f, size_t bytes)
{
    for (size_t i = 0; i < bytes; i++)
        d[i] = pix_blend_byte(d[i], s[i], f);
}

void ref_add_mix(uint8_t* d, const uint8_t* s, int level, size_t bytes)
{
    for (size_t i = 0; i < bytes; i++) {
        // Below 128 the destination stays whole while the source grows; from 128 the source stays
        // whole while the destination fades. With d 100, s 200, level 64: 100 + (200 x 64 >> 7) =
        // 200.
        int w = level < 128 ? d[i] + ((s[i] * level) >> 7) : s[i] + ((d[i] * (255 - level)) >> 7);
        d[i] = (uint8_t)std::min(255, w);
    }
}

void ref_add_fold_mix(uint8_t* d, const uint8_t* s, int level, size_t bytes)
{
    for (size_t i = 0; i < bytes; i++) {
        // The split is at 127, not 128, because 255 - 127 = 128 makes the second form the full sum
        // s + d at that level.
        int w = level < 127 ? d[i] + ((s[i] * level) >> 7) : s[i] + ((d[i] * (255 - level)) >> 7);
        // Folds instead of clamping: 256 gives 255 and the largest sum, 510, gives 1. This equals
        // inverting the low byte, which the vector lanes do with an xor.
        d[i] = (uint8_t)(w <= 255 ? w : 511 - w);
    }
}

void ref_sub_fold_mix(uint8_t* d, const uint8_t* s, int level, size_t bytes)
{
    for (size_t i = 0; i < bytes; i++) {
        int w = level < 127 ? d[i] - ((s[i] * level) >> 7) : ((d[i] * (255 - level)) >> 7) - s[i];
        // Negative differences fold by one's complement: -1 gives 0, and d 50, s 200 at level 127
        // gives -150, so 149.
        d[i] = (uint8_t)(w >= 0 ? w : -w - 1);
    }
}

void ref_mul_mix(uint8_t* d, const uint8_t* s, int level, size_t bytes)
{
    for (size_t i = 0; i < bytes; i++) {
        int m = (d[i] * s[i]) >> 8;
        // Goes from d to the product, then from the product to s. Level 128 has factor 0, the
        // product alone. With d 200, s 128 the product is 100, and level 64 (factor 128) gives
        // 150.
        d[i] = level < 128 ? pix_blend_byte(d[i], m, 2 * level) : pix_blend_byte(m, s[i], 2 * level - 256);
    }
}

void ref_invert_mix(uint8_t* v, int level, size_t bytes)
{
    for (size_t i = 0; i < bytes; i++)
        v[i] = pix_blend_byte(v[i], 255 - v[i], level);
}

void ref_add(uint8_t* d, const uint8_t* a, const uint8_t* b, size_t bytes)
{
    for (size_t i = 0; i < bytes; i++)
        d[i] = (uint8_t)std::min(255, a[i] + b[i]);
}

void ref_sub(uint8_t* d, const uint8_t* a, const uint8_t* b, size_t bytes)
{
    for (size_t i = 0; i < bytes; i++)
        d[i] = (uint8_t)std::max(0, a[i] - b[i]);
}

// Dividing by 256 rather than 255 means 255 is not neutral: 255 x 255 gives 254, and 100 x 255
// gives 99.
void ref_mul(uint8_t* d, const uint8_t* a, const uint8_t* b, size_t bytes)
{
    for (size_t i = 0; i < bytes; i++)
        d[i] = (uint8_t)((a[i] * b[i]) >> 8);
}

// Level 256 leaves bytes unchanged. At 512 a byte of 200 gives 102400, which keeps 36864 and so
// becomes 144.
void ref_scale(uint8_t* d, const uint8_t* s, int level, size_t bytes)
{
    // The product keeps its low 16 bits, as in a 16-bit lane.
    for (size_t i = 0; i < bytes; i++)
        d[i] = (uint8_t)((((uint32_t)s[i] * (uint32_t)level) & 0xFFFFu) >> 8);
}

// Each byte is halved before the sum, so nothing exceeds 254, and two odd inputs lose one: 3 and 5
// give 1 + 2 = 3.
void ref_halves(uint8_t* d, const uint8_t* a, const uint8_t* b, size_t bytes)
{
    for (size_t i = 0; i < bytes; i++)
        d[i] = (uint8_t)((a[i] >> 1) + (b[i] >> 1));
}

// Blends one pixel by a weight word: low half for B and R, high half for G
// and A.
uint32_t blend_pixel(uint32_t d, uint32_t s, uint32_t word)
{
    int lo = word & 0xFFFF, hi = word >> 16;
    uint32_t r = 0;
    for (int c = 0; c < 4; c++) {
        // Odd bytes are G and A, matching the low, high, low, high order a weight word has across
        // 16-bit lanes.
        int f = (c & 1) ? hi : lo;
        r |= (uint32_t)pix_blend_byte((d >> (8 * c)) & 0xFF, (s >> (8 * c)) & 0xFF, f) << (8 * c);
    }
    return r;
}

// Multiplying by 0x10001 copies the table byte into both halves of the word, so all four channels
// share one factor: 0x80 becomes 0x00800080.
void ref_blend_map(uint32_t* d, const uint32_t* s, const uint8_t* map, const uint8_t* table, size_t n)
{
    for (size_t i = 0; i < n; i++)
        d[i] = blend_pixel(d[i], s[i], table[map[i]] * 0x10001u);
}

// The weight depends on the source pixel alone. Sums run from 0 to 765, so words must be readable
// over that whole range.
void ref_blend_lumakey(uint32_t* d, const uint32_t* s, const uint32_t* words, size_t n)
{
    for (size_t i = 0; i < n; i++)
        d[i] = blend_pixel(d[i], s[i], words[pix_rgb_sum(s[i])]);
}

// Pixel and colour are both read as bytes in memory order, so each channel meets its own
// counterpart. The sum is made in place.
void ref_add_const(uint32_t* v, uint32_t colour, size_t n)
{
    for (size_t i = 0; i < n; i++)
        ref_add((uint8_t*)&v[i], (const uint8_t*)&v[i], (const uint8_t*)&colour, 4);
}

void ref_tint(uint32_t* v, uint32_t colour, size_t n)
{
    for (size_t i = 0; i < n; i++)
        ref_mul((uint8_t*)&v[i], (const uint8_t*)&v[i], (const uint8_t*)&colour, 4);
}

void ref_grey(uint32_t* v, size_t n)
{
    // The multiplication copies the luminance into all four bytes, alpha included; white becomes
    // 0xFDFDFDFD.
    for (size_t i = 0; i < n; i++)
        v[i] = (uint32_t)pix_luma(v[i]) * 0x01010101u;
}

void ref_luma_to_alpha(uint32_t* v, size_t n)
{
    for (size_t i = 0; i < n; i++)
        v[i] = (v[i] & 0x00FFFFFFu) | ((uint32_t)pix_luma(v[i]) << 24);
}

void ref_luma8(uint8_t* map, const uint32_t* v, size_t n)
{
    for (size_t i = 0; i < n; i++)
        map[i] = (uint8_t)pix_luma(v[i]);
}

void ref_saturation(uint32_t* v, int level, size_t n)
{
    // Signed 16-bit lanes: the product keeps its low 16 bits and the shift
    // rounds toward minus infinity; the sum saturates to 0..255.
    for (size_t i = 0; i < n; i++) {
        int l = pix_luma(v[i]);
        uint32_t r = 0;
        // Level 64 returns the pixel unchanged and level 0 sets every byte, alpha too, to the
        // luminance. With luminance 100, a byte of 150 at level 128 gives 50 x 128 >> 6 = 100, so
        // 200. Above level 128 large differences can wrap.
        for (int c = 0; c < 4; c++) {
            int x = (int)((v[i] >> (8 * c)) & 0xFF) - l;
            int16_t p = (int16_t)(uint16_t)((uint32_t)x * (uint32_t)level);
            int16_t w = (int16_t)(uint16_t)((p >> 6) + l);
            r |= (uint32_t)std::clamp((int)w, 0, 255) << (8 * c);
        }
        v[i] = r;
    }
}

// The comparison is strict: a sum equal to limit takes low.
void ref_threshold2(uint32_t* v, int limit, uint32_t low, uint32_t high, size_t n)
{
    for (size_t i = 0; i < n; i++)
        v[i] = pix_rgb_sum(v[i]) > limit ? high : low;
}

void ref_threshold2_rgb(uint32_t* v, int limit, uint32_t low, uint32_t high, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        uint32_t r = 0;
        for (int c = 0; c < 4; c++) {
            uint32_t m = 0xFFu << (8 * c);
            // Each byte picks its own side. At limit 100, a pixel 0x00C83296 takes R and B from
            // high, G and A from low.
            r |= (int)((v[i] & m) >> (8 * c)) > limit ? high & m : low & m;
        }
        v[i] = r;
    }
}

void ref_displace(uint32_t* d, const uint32_t* s, const uint32_t* map, int amount, int w, int h)
{
    // Samples lie at or after the pixel written, in row order, so d may be
    // the map or the source.
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            size_t i = (size_t)y * w + x;
            uint32_t m = map[i];
            uint32_t b = m & 0xFF, g = (m >> 8) & 0xFF, r = (m >> 16) & 0xFF;
            // Shifts are never negative and reach at most 127. The 16-bit wrap restarts them: at
            // amount 255 a sum of 257 moves 127 pixels, a sum of 258 none.
            int dx = (int)((((b + g) * (uint32_t)amount) & 0xFFFFu) >> 9);
            int dy = (int)((((g + r) * (uint32_t)amount) & 0xFFFFu) >> 9);
            int sx = std::min(x + dx, w - 1), sy = std::min(y + dy, h - 1);
            d[i] = s[(size_t)sy * w + sx];
        }
    }
}

// One running box of n pixels, `step` pixels apart, written from the window's
// centre on: count - n windows.
void box_run(uint32_t* d, const uint32_t* s, size_t step, int count, int n)
{
    // The first n pixels are read even when no window is written, so they must exist, and n must
    // be at least 1.
    int sum[3] = {0, 0, 0};
    for (int k = 0; k < n; k++)
        for (int c = 0; c < 3; c++)
            sum[c] += (s[k * step] >> (8 * c)) & 0xFF;
    // Border pixels keep their old value: with count 10 and n 3, pixels 1 to 7 are written.
    for (int j = 0; j < count - n; j++) {
        uint32_t* out = &d[(size_t)(n / 2 + j) * step];
        *out = (*out & 0xFF000000u) | (uint32_t)(sum[0] / n) | (uint32_t)(sum[1] / n) << 8 |
               (uint32_t)(sum[2] / n) << 16;
        // Slides the window using source pixels, so d must not overlap s: the subtraction would
        // otherwise remove blurred values instead of those added.
        for (int c = 0; c < 3; c++)
            sum[c] += (int)((s[(size_t)(j + n) * step] >> (8 * c)) & 0xFF) -
                      (int)((s[(size_t)j * step] >> (8 * c)) & 0xFF);
    }
}

void ref_box_h(uint32_t* d, const uint32_t* s, int w, int h, int n, size_t stride)
{
    for (int r = 0; r < h; r++)
        box_run(d + r * stride, s + r * stride, 1, w, n);
}

void ref_box_v(uint32_t* d, const uint32_t* s, int w, int h, int n, size_t stride)
{
    for (int x = 0; x < w; x++)
        box_run(d + x, s + x, stride, h, n);
}

// A pixel's computed mix at weight k: q / 127 is (q x 33027) >> 22 for
// every product q up to 255 x 127, so each byte takes two multiplies.
uint32_t weigh_px(uint32_t d, uint32_t s, int k)
{
    // k must lie in 0..127. The two quotients floor separately, so equal inputs can lose one: 100
    // and 100 at weight 64 give 50 + 49 = 99.
    const uint32_t ks = (uint32_t)k * 33027u, kd = (uint32_t)(127 - k) * 33027u;
    uint32_t r = d & 0xFF000000u;
    for (int c = 0; c < 24; c += 8)
        r |= ((((s >> c) & 0xFF) * ks >> 22) + (((d >> c) & 0xFF) * kd >> 22)) << c;
    return r;
}

// fn(d row, s row) over h rows.
template <class Fn>
void each_row(uint32_t* d, size_t d_stride, const uint32_t* s, size_t s_stride, size_t h, Fn fn)
{
    for (size_t j = 0; j < h; j++)
        fn(d + j * d_stride, s + j * s_stride);
}

void ref_weigh_mix(uint32_t* d, size_t d_stride, const uint32_t* s, size_t s_stride, size_t w, size_t h, int k)
{
    each_row(d, d_stride, s, s_stride, h, [&](uint32_t* dr, const uint32_t* sr) {
        for (size_t i = 0; i < w; i++)
            dr[i] = weigh_px(dr[i], sr[i], k);
    });
}

void ref_weigh_mix_alpha(uint32_t* d, size_t d_stride, const uint32_t* s, size_t s_stride, size_t w, size_t h,
                         int opacity, int add_alpha)
{
    each_row(d, d_stride, s, s_stride, h, [&](uint32_t* dr, const uint32_t* sr) {
        for (size_t i = 0; i < w; i++) {
            const uint32_t a = sr[i] >> 24;
            uint32_t v = weigh_px(dr[i], sr[i], pix_alpha_weight((int)a, opacity));
            // v still carries d's alpha here, since the mix leaves it alone. Alpha 100 plus a
            // source alpha of 200 at opacity 128 gives 100 + 100 = 200.
            if (add_alpha)
                v = (v & 0x00FFFFFFu) | std::min<uint32_t>(255, (v >> 24) + ((a * (uint32_t)opacity) >> 8)) << 24;
            dr[i] = v;
        }
    });
}

// opacity holds one byte per column, and the same w bytes serve every row.
void ref_weigh_mix_alpha_each(uint32_t* d, size_t d_stride, const uint32_t* s, size_t s_stride,
                              const uint8_t* opacity, size_t w, size_t h)
{
    each_row(d, d_stride, s, s_stride, h, [&](uint32_t* dr, const uint32_t* sr) {
        for (size_t i = 0; i < w; i++)
            dr[i] = weigh_px(dr[i], sr[i], pix_alpha_weight((int)(sr[i] >> 24), opacity[i]));
    });
}

void ref_luma_key_copy(uint32_t* d, size_t d_stride, const uint32_t* s, size_t s_stride, size_t w, size_t h, int lo,
                       int hi)
{
    each_row(d, d_stride, s, s_stride, h, [&](uint32_t* dr, const uint32_t* sr) {
        for (size_t i = 0; i < w; i++) {
            const int l = pix_luma(sr[i]);
            // Both bounds are inclusive, and lo above hi copies nothing. Pixels outside the range
            // stay untouched in d.
            if (lo <= l && l <= hi)
                dr[i] = (dr[i] & 0xFF000000u) | (sr[i] & 0x00FFFFFFu);
        }
    });
}

void ref_luma_key(uint8_t* map, uint32_t* key, const uint32_t* s, size_t n, int lo, int hi)
{
    for (size_t i = 0; i < n; i++) {
        const int l = pix_luma(s[i]);
        map[i] = (uint8_t)l;
        // Forcing alpha to 255 keeps a selected black pixel distinct from a rejected one, which is
        // written as 0.
        key[i] = lo <= l && l <= hi ? s[i] | 0xFF000000u : 0;
    }
}

}  // namespace

// The entries are positional and must follow the field order of pix_kernels, as PIX_SIMD_KERNELS
// does. Several neighbours, such as ref_add, ref_sub and ref_mul, share a signature, so a swap
// would still compile.
const pix_kernels pix_kernels_ref = {
    "ref",
    ref_blend,
    ref_add_mix,
    ref_add_fold_mix,
    ref_sub_fold_mix,
    ref_mul_mix,
    ref_invert_mix,
    ref_add,
    ref_sub,
    ref_mul,
    ref_scale,
    ref_halves,
    ref_blend_map,
    ref_blend_lumakey,
    ref_add_const,
    ref_tint,
    ref_grey,
    ref_luma_to_alpha,
    ref_luma8,
    ref_saturation,
    ref_threshold2,
    ref_threshold2_rgb,
    ref_displace,
    ref_box_h,
    ref_box_v,
    ref_weigh_mix,
    ref_weigh_mix_alpha,
    ref_luma_key_copy,
    ref_weigh_mix_alpha_each,
    ref_luma_key,
};
