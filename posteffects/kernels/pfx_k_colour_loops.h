// The per-pixel steps of the colour kernels' loops (negate, difference,
// modulo, hue, tile seams, posterize, dither, sharpen): the reference loops are made of them and the
// vector sets hand their leftover pixels to them.
#pragma once
#include <cstddef>
#include <cstdint>

#define PFX_RGB_MASK 0x00FFFFFFu

// One byte of the difference by type: d = max(f - p, 0); 0 gives d, 1
// min(f + d, 255), 2 f - d.
inline uint32_t pfx_diff_byte(uint32_t f, uint32_t p, int type)
{
    uint32_t d = f > p ? f - p : 0;
    if (type == 1)
        return f + d > 255 ? 255 : f + d;
    return type == 2 ? f - d : d;
}

inline uint32_t pfx_diff_pixel(uint32_t f, uint32_t p, int type)
{
    uint32_t out = 0;
    for (int k = 0; k < 32; k += 8)
        out |= pfx_diff_byte((f >> k) & 0xFF, (p >> k) & 0xFF, type) << k;
    return out;
}

inline uint32_t pfx_mod_or_0(uint32_t n, uint32_t b)
{
    return b ? n % b : 0;
}

inline uint32_t pfx_modulo_pixel(uint32_t v, uint32_t x, uint32_t y)
{
    return (v & 0xFF000000u) | pfx_mod_or_0(x + y, (v >> 16) & 0xFF) << 16 | pfx_mod_or_0(x, (v >> 8) & 0xFF) << 8 |
           pfx_mod_or_0(y, v & 0xFF);
}

// Bit places of the bytes each new R, G and B of a hue third fades from and
// toward.
inline constexpr uint8_t pfx_hue_from[3][3] = {{16, 8, 0}, {8, 0, 16}, {0, 16, 8}};
inline constexpr uint8_t pfx_hue_to[3][3] = {{8, 0, 16}, {0, 16, 8}, {16, 8, 0}};

inline uint32_t pfx_hue_pixel(uint32_t p, const uint8_t* keep, const uint8_t* put, int third)
{
    const uint8_t *f = pfx_hue_from[third], *t = pfx_hue_to[third];
    uint32_t out = p & 0xFF000000u;
    for (int c = 0; c < 3; c++)
        out |= (uint32_t)(uint8_t)(keep[(p >> f[c]) & 0xFF] + put[(p >> t[c]) & 0xFF]) << (16 - 8 * c);
    return out;
}

// The seam blend of two pixels: B, G, R = (a x wa + b x wb) >> 24, with b's
// alpha.
inline uint32_t pfx_tile_mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb)
{
    uint32_t out = b & 0xFF000000u;
    for (int k = 0; k < 24; k += 8)
        out |= (((a >> k) & 0xFF) * wa + ((b >> k) & 0xFF) * wb) >> 24 << k;
    return out;
}

// The horizontal seam pass over one row; the left pixel is read again after
// the right one is written, which matters where the bands meet.
inline void pfx_tile_row(uint32_t* row, int w, int size, uint32_t step)
{
    for (int i = 0; i < size; i++) {
        uint32_t near = 0xFF0000u - (uint32_t)i * step, far = (uint32_t)i * step;
        uint32_t& l = row[i];
        uint32_t& r = row[w - 1 - i];
        r = pfx_tile_mix(l, r, near, far);
        l = pfx_tile_mix(r, l, near, far);
    }
}

inline void pfx_tile_rows_pixel(uint32_t* t, uint32_t* b, uint32_t near, uint32_t far)
{
    *t = pfx_tile_mix(*b, *t, near, far);
    *b = pfx_tile_mix(*t, *b, near, far);
}

inline uint32_t pfx_posterize_pixel(uint32_t v, int level)
{
    uint32_t out = v & 0xFF000000u;
    for (int k = 0; k < 24; k += 8)
        out |= ((v >> k) & 0xFF) / (uint32_t)level * (uint32_t)level << k;
    return out;
}

inline uint32_t pfx_dither_pixel(uint32_t v, int threshold, uint32_t high, uint32_t low)
{
    return (int)(((v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF)) / 3) > threshold ? high : low;
}

// One byte of the sharpen: 5 c - n - s - e - w, held to 0..255.
inline uint32_t pfx_sharpen_byte(int c, int n, int s, int e, int w)
{
    int v = 5 * c - n - s - e - w;
    return (uint32_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The sharpen of the pixel p (rows w pixels apart), all four bytes.
inline uint32_t pfx_sharpen_pixel(const uint32_t* p, int w)
{
    uint32_t out = 0;
    for (int k = 0; k < 32; k += 8) {
        auto b = [k](uint32_t v) { return (int)((v >> k) & 0xFF); };
        out |= pfx_sharpen_byte(b(p[0]), b(p[-w]), b(p[w]), b(p[1]), b(p[-1])) << k;
    }
    return out;
}
