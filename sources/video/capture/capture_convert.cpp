/*
 * Converts packed 4:2:2, planar 4:2:0 and 16, 24 or 32 bit RGB pictures into 32-bit pixels with
 * blue in the lowest byte. Each converter turns the picture upside down, source row 0 landing in
 * the last row of the destination. The two YUV converters share lookup tables, so
 * capture_yuv_tables_init must run before them; the RGB one needs no tables.
 */
#include "sources/video/capture/capture_convert.h"

#include <cstring>

int32_t capture_y_table[256];
int32_t capture_u_blue_table[256];
int32_t capture_u_green_table[256];
int32_t capture_v_red_table[256];
int32_t capture_v_green_table[256];
uint8_t capture_clamp_table[1024];

// The colour sums run from -277 to 534 after the shift, so with the bias they index entries 107 to
// 918, inside the table's 1024. Larger factors need this range worked out again.
#define CLAMP_BIAS 384

void capture_yuv_tables_init()
{
    for (int32_t i = 0; i < 256; i++) {
        // The factors carry 16 fraction bits, which yuv_pixel shifts out after adding. With u and
        // v at 128 the colour terms are zero, so y 16 gives black and y 235 gives 219 * 76309 >>
        // 16 = 254 in all three bytes.
        capture_y_table[i] = 76309 * (i - 16);
        capture_u_blue_table[i] = 132201 * (i - 128);
        capture_u_green_table[i] = 25675 * (i - 128);
        capture_v_red_table[i] = 104597 * (i - 128);
        capture_v_green_table[i] = 53279 * (i - 128);
    }
    for (int32_t i = 0; i < 1024; i++) {
        const int32_t v = i - CLAMP_BIAS;
        capture_clamp_table[i] = (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}

// One pixel: B, G and R written, the fourth byte left as it was.
static inline void yuv_pixel(uint8_t* d, int32_t y, int32_t ub, int32_t uvg, int32_t vr)
{
    const uint8_t* clamp = capture_clamp_table + CLAMP_BIAS;
    const int32_t l = capture_y_table[y];
    d[0] = clamp[(l + ub) >> 16];
    d[1] = clamp[(l - uvg) >> 16];
    d[2] = clamp[(l + vr) >> 16];
}

// Order 0 reads the bytes as Y0 U Y1 V, any other value as U Y0 V Y1. Two pixels share one U and
// V, so an odd width leaves the last destination column as it was.
void capture_yuv422_to_rgb(const uint8_t* src, uint32_t* dst, int32_t w, int32_t h, int32_t order)
{
    const int32_t pairs = w >> 1;
    const int32_t y0_at = order ? 1 : 0, u_at = order ? 0 : 1, y1_at = order ? 3 : 2, v_at = order ? 2 : 3;
    for (int32_t r = 0; r < h; r++) {
        const uint8_t* s = src + (size_t)r * pairs * 4;
        uint8_t* d = (uint8_t*)(dst + (size_t)(h - 1 - r) * w);
        for (int32_t k = 0; k < pairs; k++, s += 4, d += 8) {
            const int32_t u = s[u_at], v = s[v_at];
            const int32_t ub = capture_u_blue_table[u], vr = capture_v_red_table[v];
            const int32_t uvg = capture_u_green_table[u] + capture_v_green_table[v];
            yuv_pixel(d, s[y0_at], ub, uvg, vr);
            yuv_pixel(d + 4, s[y1_at], ub, uvg, vr);
        }
    }
}

void capture_i420_to_rgb(const uint8_t* src, uint32_t* dst, int32_t w, int32_t h)
{
    const int32_t half_w = w / 2;
    const uint8_t* plane_y = src;
    const uint8_t* plane_u = src + (size_t)w * h;
    // Steps over the U plane of half_w * (h / 2) bytes. The shorter form agrees when w is a
    // multiple of 4 and h is even: 320 x 240 gives 19200 both ways.
    const uint8_t* plane_v = plane_u + (size_t)(w / 4) * h;
    for (int32_t j = 0; j < h / 2; j++) {
        const uint8_t* y_even = plane_y + (size_t)(2 * j) * w;
        const uint8_t* y_odd = y_even + w;
        // One row of U and V serves two rows of Y; for a height of 240, the first pair lands in
        // rows 239 and 238.
        uint8_t* d_even = (uint8_t*)(dst + (size_t)(h - 1 - 2 * j) * w);
        uint8_t* d_odd = (uint8_t*)(dst + (size_t)(h - 2 - 2 * j) * w);
        for (int32_t k = 0; k < half_w; k++) {
            const int32_t u = plane_u[(size_t)j * half_w + k], v = plane_v[(size_t)j * half_w + k];
            const int32_t ub = capture_u_blue_table[u], vr = capture_v_red_table[v];
            const int32_t uvg = capture_u_green_table[u] + capture_v_green_table[v];
            yuv_pixel(d_even + 8 * k, y_even[2 * k], ub, uvg, vr);
            yuv_pixel(d_even + 8 * k + 4, y_even[2 * k + 1], ub, uvg, vr);
            yuv_pixel(d_odd + 8 * k, y_odd[2 * k], ub, uvg, vr);
            yuv_pixel(d_odd + 8 * k + 4, y_odd[2 * k + 1], ub, uvg, vr);
        }
    }
}

// Source rows must follow each other without padding. Another bit depth returns with the
// destination untouched. Only 32 bit input also sets the fourth byte, as its rows are copied
// whole.
void capture_rgb_to_rgb(const uint8_t* src, uint32_t* dst, int32_t w, int32_t h, int32_t bits)
{
    if (bits != 16 && bits != 24 && bits != 32)
        return;
    const size_t row_bytes = (size_t)w * (bits / 8);
    for (int32_t r = 0; r < h; r++) {
        const uint8_t* s = src + (size_t)r * row_bytes;
        uint32_t* drow = dst + (size_t)(h - 1 - r) * w;
        if (bits == 32) {
            memcpy(drow, s, row_bytes);
            continue;
        }
        uint8_t* d = (uint8_t*)drow;
        if (bits == 24) {
            for (int32_t x = 0; x < w; x++, s += 3, d += 4) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
            continue;
        }
        // 5 bits each of red (10-14), green (5-9) and blue (0-4), at the top
        // of their bytes.
        for (int32_t x = 0; x < w; x++, s += 2, d += 4) {
            const uint8_t lo = s[0], hi = s[1];
            d[0] = (uint8_t)(lo * 8);
            // Green straddles the two bytes: the cast keeps the low two bits of hi as bits 6-7,
            // and the top three of lo move to bits 3-5. Full white, 0x7FFF, gives 0xF8 in each
            // colour.
            d[1] = (uint8_t)((hi * 64) | ((lo & 0xE0) / 4));
            d[2] = (uint8_t)((hi & 0x7C) * 2);
        }
    }
}
