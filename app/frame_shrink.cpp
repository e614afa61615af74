// Fixed-size preview downscalers: each member is a row of one table that
// says how output columns and rows map to source columns and rows.
#include <cstddef>
#include <cstring>

#include "app/frame_copy.h"

// Source column (or row) of output index i: (i / 2) x (a + b) + (i % 2) x a,
// so a = b = s steps by s, and a, b = 3, 2 gives 0, 3, 5, 8, 10 ...
struct shrink_cadence {
    int32_t a, b;
};

struct shrink_member {
    int32_t src_w;          // source width; the source is packed
    int32_t out_w, out_h;   // destination size
    int32_t bar;            // bar rows above and below the image
    shrink_cadence col, row;
    int32_t avg;            // 0: take the pixel; 1: average with the neighbours
    int32_t dy;             // averages: rows between the two sampled rows
};

enum {
    M320_720_PAIRS, M320_1080_PAIRS, M320_480_PAIRS, M320_600_PAIRS,
    M320_720_AVG, M320_1080_AVG, M160_720_AVG, M160_1080_AVG, M160_480_AVG, M160_600_AVG,
    M640_720_AVG, M640_1080_AVG, M320_480_AVG, M320_600_AVG,
};

// Pairs: output pixels 2k and 2k + 1 are source pixels Pk and Pk + 1, which
// the cadence (1, P - 1) gives.
static const shrink_member members[] = {
    {1280, 320, 240, 30, {1, 7}, {4, 4}, 0, 0},
    {1920, 320, 240, 30, {1, 11}, {6, 6}, 0, 0},
    {640, 320, 240, 0, {1, 3}, {2, 2}, 0, 0},
    {800, 320, 240, 0, {1, 4}, {3, 2}, 0, 0},
    {1280, 320, 240, 30, {4, 4}, {4, 4}, 1, 2},
    {1920, 320, 240, 30, {6, 6}, {6, 6}, 1, 3},
    {1280, 160, 120, 15, {8, 8}, {8, 8}, 1, 4},
    {1920, 160, 120, 15, {12, 12}, {12, 12}, 1, 6},
    {640, 160, 120, 0, {4, 4}, {4, 4}, 1, 2},
    {800, 160, 120, 0, {5, 5}, {5, 5}, 1, 2},
    {1280, 640, 480, 60, {2, 2}, {2, 2}, 1, 1},
    {1920, 640, 480, 60, {3, 3}, {3, 3}, 1, 1},
    {640, 320, 240, 0, {2, 2}, {2, 2}, 1, 1},
    {800, 320, 240, 0, {3, 2}, {3, 2}, 1, 1},
};

static int32_t cadence(const shrink_cadence& c, int32_t i)
{
    return (i >> 1) * (c.a + c.b) + (i & 1) * c.a;
}

// Byte-wise (a + b + c + d) / 4 of four pixels.
static uint32_t average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF) + ((d >> shift) & 0xFF);
        out |= (sum >> 2) << shift;
    }
    return out;
}

static void shrink(int which, const uint32_t* src, uint8_t* dst, int32_t pitch)
{
    if (!src || !dst)
        return;
    const shrink_member& m = members[which];
    size_t row_bytes = (size_t)m.out_w * 4;
    int32_t image_rows = m.out_h - 2 * m.bar;
    for (int32_t y = 0; y < m.bar; y++) {
        memset(dst + (ptrdiff_t)y * pitch, 0, row_bytes);
        memset(dst + (ptrdiff_t)(m.bar + image_rows + y) * pitch, 0, row_bytes);
    }
    for (int32_t y = 0; y < image_rows; y++) {
        uint32_t* out = (uint32_t*)(dst + (ptrdiff_t)(m.bar + y) * pitch);
        const uint32_t* r0 = src + (size_t)cadence(m.row, y) * m.src_w;
        const uint32_t* r1 = r0 + (size_t)m.dy * m.src_w;
        for (int32_t x = 0; x < m.out_w; x++) {
            int32_t c = cadence(m.col, x);
            out[x] = m.avg ? average4(r0[c], r0[c + 1], r1[c], r1[c + 1]) : r0[c];
        }
    }
}

void frame_320_from_720_pairs(const uint32_t* s, uint8_t* d, int32_t p) { shrink(M320_720_PAIRS, s, d, p); }
void frame_320_from_1080_pairs(const uint32_t* s, uint8_t* d, int32_t p) { shrink(M320_1080_PAIRS, s, d, p); }
void frame_320_from_480_pairs(const uint32_t* s, uint8_t* d, int32_t p) { shrink(M320_480_PAIRS, s, d, p); }
void frame_320_from_600_pairs(const uint32_t* s, uint8_t* d, int32_t p) { shrink(M320_600_PAIRS, s, d, p); }
void frame_320_from_720_avg(const uint32_t* s, uint8_t* d, int32_t p) { shrink(M320_720_AVG, s, d, p); }
void frame_320_from_1080_avg(const uint32_t* s, uint8_t* d, int32_t p) { shrink(M320_1080_AVG, s, d, p); }
void frame_160_from_720_avg(const uint32_t* s, uint8_t* d, int32_t p) { shrink(M160_720_AVG, s, d, p); }
void frame_160_from_1080_avg(const uint32_t* s, uint8_t* d, int32_t p) { shrink(M160_1080_AVG, s, d, p); }
void frame_160_from_480_avg(const uint32_t* s, uint8_t* d, int32_t p) { shrink(M160_480_AVG, s, d, p); }
void frame_160_from_600_avg(const uint32_t* s, uint8_t* d, int32_t p) { shrink(M160_600_AVG, s, d, p); }
void frame_640_from_720_avg(const uint32_t* s, uint8_t* d, int32_t p) { shrink(M640_720_AVG, s, d, p); }
void frame_640_from_1080_avg(const uint32_t* s, uint8_t* d, int32_t p) { shrink(M640_1080_AVG, s, d, p); }
void frame_320_from_480_avg(const uint32_t* s, uint8_t* d, int32_t p) { shrink(M320_480_AVG, s, d, p); }
void frame_320_from_600_avg(const uint32_t* s, uint8_t* d, int32_t p) { shrink(M320_600_AVG, s, d, p); }
