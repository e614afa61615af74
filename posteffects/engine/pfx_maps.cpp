// The geometric pixel maps: zoom, rectangle stretch, twirl, lens and offset.
#include "posteffects/pfx_maps.h"

#include <algorithm>
#include <cmath>

#include "app/engine_state.h"
#include "app/mem.h"

static int channel_ok(int32_t channel)
{
    return channel >= 0 && channel < PFX_CHANNELS;
}

// Fills the channel's zoom map so that the frame's middle, without a margin of size pixels left
// and right, covers the whole picture. For 640 x 480 and size 160, v is 120 in fixed point and cx
// and cy are 32768, half a pixel per step, so columns 160 to 479 and rows 120 to 359 appear twice
// as large.
void zoom_table_build(int32_t channel, int32_t size)
{
    if (!channel_ok(channel) || !pfx_zoom_maps[channel] || frame_width <= 0 || frame_height <= 0)
        return;
    const int64_t w = frame_width, h = frame_height;
    const int64_t s = std::clamp<int64_t>(size, 0, w / 2);
    // 16.16 fixed point: the top margin keeps the frame's proportions.
    const int64_t v = (s * h * 65536) / w;
    const int64_t cx = ((w - 2 * s) * 65536) / w;
    const int64_t cy = (h * 65536 - 2 * v) / h;
    int32_t* map = pfx_zoom_maps[channel];
    for (int64_t y = 0; y < h; y++) {
        const int64_t row = (v + y * cy) >> 16;
        for (int64_t x = 0; x < w; x++) {
            const int64_t col = (s * 65536 + x * cx) >> 16;
            // Entries are byte offsets, four bytes to a pixel, unlike the pixel indexes in the
            // twirl and lens maps.
            map[y * w + x] = (int32_t)((row * w + col) * 4);
        }
    }
}

// Stretches the rectangle, corners included and given in either order, over the whole frame. On a
// frame 640 wide, x0 = 100 and x1 = 419 give 320 columns and a step of 32768, so x = 639 reads
// column 419.
void pfx_rect_stretch(uint32_t** frame, int32_t channel, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!channel_ok(channel) || !frame || !*frame || !*pfx_scratch(channel) || frame_width <= 0 ||
        frame_height <= 0)
        return;
    const int32_t w = frame_width, h = frame_height;
    x0 = std::clamp(x0, 0, w - 1), x1 = std::clamp(x1, 0, w - 1);
    y0 = std::clamp(y0, 0, h - 1), y1 = std::clamp(y1, 0, h - 1);
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    const int64_t ry = ((int64_t)(y1 - y0 + 1) * 65536) / h;
    const int64_t rx = ((int64_t)(x1 - x0 + 1) * 65536) / w;
    const uint32_t* src = *frame;
    uint32_t* dst = *pfx_scratch(channel);
    for (int32_t y = 0; y < h; y++) {
        const uint32_t* row = src + (size_t)(((int64_t)y0 * 65536 + y * ry) >> 16) * w;
        uint32_t* out = dst + (size_t)y * w;
        for (int32_t x = 0; x < w; x++)
            out[x] = row[((int64_t)x0 * 65536 + x * rx) >> 16];
    }
    // The picture was built in the scratch buffer, and the swap hands it over without a copy. A
    // pointer taken from *frame before the call now points to the scratch buffer.
    mem_swap_ptr(frame, pfx_scratch(channel));
}

// Index of window pixel (c - sx, c - sy), or the pixel itself when that lies
// outside the window (only a strength far out of range gets there).
static int32_t window_index(int32_t side, int32_t i, int32_t j, double sx, double sy)
{
    const int32_t c = side / 2;
    // This test must come before the casts: turning a non-finite or far too large double into
    // int32_t is undefined.
    if (!std::isfinite(sx) || !std::isfinite(sy) || std::fabs(sx) > side || std::fabs(sy) > side)
        return j * side + i;
    const int32_t col = c - (int32_t)std::trunc(sx);
    const int32_t row = c - (int32_t)std::trunc(sy);
    if (col < 0 || col >= side || row < 0 || row >= side)
        return j * side + i;
    return row * side + col;
}

void twirl_map_fill(int32_t* map, int32_t side, float strength)
{
    const int32_t c = side / 2;
    const float radius = (float)c;
    const double k = 4.0 * strength;
    for (int32_t j = 0; j < side; j++) {
        for (int32_t i = 0; i < side; i++) {
            const int32_t x = c - i, y = c - j;
            const float d = std::sqrt((float)(x * x + y * y));
            int32_t entry = j * side + i;
            if (d <= radius) {
                // The turn is largest at the centre and 0 on the rim.
                const double t = 1.0 - (double)d / radius;
                // With strength 0.5, k is 2: the centre turns by 2 radians, a point half way out
                // by 0.5 and the rim not at all.
                const double a = -k * t * t;
                const double sx = x * std::cos(a) - y * std::sin(a);
                const double sy = x * std::sin(a) + y * std::cos(a);
                entry = window_index(side, i, j, sx, sy);
            }
            map[(size_t)j * side + i] = entry;
        }
    }
}

void lens_map_fill(int32_t* map, int32_t side, float strength)
{
    const int32_t c = side / 2;
    const int32_t radius = c;
    // Half the window's diagonal, 70 for a side of 100. It is never below radius, so d0 - d does
    // not go negative inside the disc.
    const int32_t d0 = (int32_t)std::sqrt((float)(side * side / 4 + side * (side / 2) / 2));
    const int32_t e = radius / 2;
    const double k = 4.0 * strength;
    for (int32_t j = 0; j < side; j++) {
        for (int32_t i = 0; i < side; i++) {
            const int32_t x = c - i, y = c - j;
            const int32_t d = (int32_t)std::sqrt((float)(x * x + y * y));
            int32_t entry = j * side + i;
            if (d <= radius) {
                // Each pixel takes one nearer the centre: the disc bulges.
                const double z = std::sqrt(std::max(0.0, (double)(radius * radius + e * e - (x * x + y * y))));
                // For side 100 and strength 0.25, the pixel at x = 10, y = 0 has z = 55 and f
                // about 0.51, so it takes the pixel 5 from the centre. At strength 0 f is still
                // radius / (radius + 1), so the map is not quite the identity.
                const double f = radius / (radius + 1 + k * z * (d0 - d) / d0);
                entry = window_index(side, i, j, x * f, y * f);
            }
            map[(size_t)j * side + i] = entry;
        }
    }
}

static int window_ok(int32_t channel, int32_t width, int32_t height)
{
    return channel_ok(channel) && width == height && width >= 2 && width <= PFX_LENS_SIDE;
}

void twirl_map_build(int32_t channel, int32_t width, int32_t height, float strength)
{
    if (window_ok(channel, width, height) && pfx_twirl_maps[channel])
        twirl_map_fill(pfx_twirl_maps[channel], width, strength);
}

void lens_map_build(int32_t channel, int32_t width, int32_t height, float strength)
{
    if (window_ok(channel, width, height) && pfx_lens_maps[channel])
        lens_map_fill(pfx_lens_maps[channel], width, strength);
}

// The sum of 17 bytes around (x, y): row y from x - 2 to x + 2, rows y +- 1
// from x - 1 to x + 1, rows y +- 2 at x - 2, x and x + 2.
static int64_t sum17(const uint8_t* p, int64_t w, int64_t x, int64_t y)
{
    // The caller must keep x and y at least 2 away from every edge, as the reads go that far
    // without a check.
    const uint8_t* r = p + y * w + x;
    int64_t s = r[-2] + r[-1] + r[0] + r[1] + r[2];
    for (int64_t dy : {-1, 1})
        s += r[dy * w - 1] + r[dy * w] + r[dy * w + 1];
    for (int64_t dy : {-2, 2})
        s += r[dy * w - 2] + r[dy * w] + r[dy * w + 2];
    return s;
}

static int plane_ok(const picture* p)
{
    return p->pixels && p->kind == PIC_8BIT && p->width == frame_width && p->height == frame_height;
}

// Builds a table of source byte offsets: the first picture's values name the source column, the
// second's the row, and amount blends from the pixel's own position at 0 to the named one at 255.
void offset_table_build(const pfx_offset_pair* pair, int32_t* table, int32_t amount, int32_t smooth)
{
    if (!pair || !table || frame_width <= 0 || frame_height <= 0 || !plane_ok(&pair->first) ||
        !plane_ok(&pair->second))
        return;
    const int64_t w = frame_width, h = frame_height;
    const int64_t a = std::clamp(amount, 0, 255);
    const uint8_t* px = pic_px8(&pair->first);
    const uint8_t* py = pic_px8(&pair->second);
    for (int64_t y = 0; y < h; y++) {
        for (int64_t x = 0; x < w; x++) {
            int64_t tx, ty;
            if (smooth && x >= 2 && x <= w - 3 && y >= 2 && y <= h - 3) {
                // 4335 is 17 * 255, so seventeen bytes of 255 give w - 1, the same as a single 255
                // in the other branch.
                tx = ((w - 1) * sum17(px, w, x, y)) / 4335;
                ty = ((h - 1) * sum17(py, w, x, y)) / 4335;
            } else {
                tx = ((w - 1) * px[y * w + x]) / 255;
                ty = ((h - 1) * py[y * w + x]) / 255;
            }
            // With x = 100, tx = 300 and a = 127 the shift is 25400 / 255 = 99, so sx is 199. The
            // result lies between x and tx and so stays inside the frame.
            const int64_t sx = x + (a * (tx - x)) / 255;
            const int64_t sy = y + (a * (ty - y)) / 255;
            table[y * w + x] = (int32_t)((sy * w + sx) * 4);
        }
    }
}
