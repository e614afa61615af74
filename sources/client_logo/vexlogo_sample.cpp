/*
 * Packs discs into the black part of a mask, largest sizes first, and turns the kept ones into
 * points in space. Each grid position gets a random size, must pass the ring test on the mask and
 * then the spacing test against the discs already kept; a cell index keeps that second test short.
 * Both the packing and the conversion reseed the generator with their own fixed seed, so the same
 * pictures and size give the same scene. The order and number of random draws are therefore part
 * of the result.
 */
#include "sources/client_logo/vexlogo_sample.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/engine_trunc.h"
#include "app/log.h"
#include "platform/plat_rand.h"

#define VEXLOGO_INSIDE 0xFF000000u
// Accepted discs are filed in square cells of this side. Sizes stay under 16,
// so two footprints that overlap lie at most one cell apart.
#define VEXLOGO_CELL 16

bool vexlogo_grid_of(vexlogo_grid* grid, const picture* mask, const picture* colour, int32_t w, int32_t h)
{
    *grid = {};
    auto usable = [&](const picture* p) {
        return p && p->kind == PIC_32BIT && p->pixels && p->width >= w && p->height >= h;
    };
    if (w <= 0 || h <= 0 || !usable(mask) || !usable(colour))
        return false;
    *grid = {pic_px32(mask), mask->width, pic_px32(colour), colour->width, w, h};
    return true;
}

// Every probe of the rings of radius size - 1 down to 1, eight steps of a
// quarter of pi each (the ninth lands just short of a full turn), on the
// logo's black.
static bool ring_inside(const vexlogo_grid* g, int32_t x, int32_t y, int32_t size)
{
    // The sampler's sizes run from 2 to 15, so it gets at least one ring. A size of 1 would pass
    // without a probe.
    for (float r = (float)(size - 1); r > 0.0f; r -= 1.0f)
        for (float a = 0.0f; (double)a < 6.283185306; a = (float)(a + 0.78539816325)) {
            const int32_t row = engine_trunc32((float)y + (float)cos((double)a) * r);
            const int32_t col = engine_trunc32((float)x + sinf(a) * r);
            // A probe off the grid counts as outside the logo, and must be caught before the mask
            // is read.
            if (row < 0 || col < 0 || row >= g->h || col >= g->w)
                return false;
            if (g->mask[(size_t)row * g->mask_stride + col] != VEXLOGO_INSIDE)
                return false;
        }
    return true;
}

static bool clear_of(const vexlogo_sample& k, int32_t x, int32_t y, int32_t size)
{
    // Size is the side of the square here: sizes 8 and 15 need 23 / 2 = 11 pixels between centres
    // on one axis. On screen it becomes the radius, so discs that pass can still overlap there.
    const int32_t half = (k.size + size) / 2;
    return std::abs(k.x - x) >= half || std::abs(k.y - y) >= half;
}

bool vexlogo_sample_overlaps(int32_t x, int32_t y, int32_t size, const vexlogo_sample* samples, int32_t count)
{
    for (int32_t k = 0; k < count; k++)
        if (!clear_of(samples[k], x, y, size))
            return true;
    return false;
}

int32_t vexlogo_sample_fits(const vexlogo_grid* grid, int32_t x, int32_t y, int32_t size,
                            const vexlogo_sample* samples, int32_t count)
{
    return ring_inside(grid, x, y, size) && !vexlogo_sample_overlaps(x, y, size, samples, count) ? 1 : 0;
}

namespace {
// The accepted discs by cell: the newest disc of each cell, and for each
// disc the one filed before it in its cell (-1 ends).
struct cell_index {
    int32_t cols = 0, rows = 0;
    std::vector<int32_t> head, next;

    void init(int32_t w, int32_t h)
    {
        // The extra column takes the remainder: a width of 100 gives 7 columns, the last holding x
        // = 96 to 99.
        cols = w / VEXLOGO_CELL + 1;
        rows = h / VEXLOGO_CELL + 1;
        head.assign((size_t)cols * rows, -1);
    }
    void add(const vexlogo_sample* samples, int32_t i)
    {
        int32_t& h = head[(size_t)(samples[i].y / VEXLOGO_CELL) * cols + samples[i].x / VEXLOGO_CELL];
        // This becomes next[i] only if discs are added in the order 0, 1, 2 and so on, each once.
        next.push_back(h);
        h = i;
    }
    bool overlaps(const vexlogo_sample* samples, int32_t x, int32_t y, int32_t size) const
    {
        const int32_t cx = x / VEXLOGO_CELL, cy = y / VEXLOGO_CELL;
        for (int32_t r = cy - 1; r <= cy + 1; r++)
            for (int32_t c = cx - 1; c <= cx + 1; c++) {
                if (r < 0 || c < 0 || r >= rows || c >= cols)
                    continue;
                for (int32_t i = head[(size_t)r * cols + c]; i >= 0; i = next[i])
                    if (!clear_of(samples[i], x, y, size))
                        return true;
            }
        return false;
    }
};
}  // namespace

int32_t vexlogo_sample_room(int32_t w, int32_t h, int32_t limit)
{
    int64_t room = 0;
    for (int32_t n = 16; n >= 5; n--) {
        if (h <= 2 * n || w <= 2 * n)
            continue;
        // Positions n, n + c, ... while position + n stays inside.
        const int64_t c = n / 2;
        // On a 40 x 40 grid, level 16 has (40 - 32 - 1) / 8 + 1 = 1 position a side and level 15
        // has (40 - 30 - 1) / 7 + 1 = 2, so these two levels add 1 and 4. The steps must match the
        // loops of vexlogo_sample_mask, whose buffer is sized from this sum.
        room += (((int64_t)h - 2 * n - 1) / c + 1) * (((int64_t)w - 2 * n - 1) / c + 1);
        if (room >= limit)
            return limit;
    }
    return (int32_t)room;
}

void vexlogo_sample_mask(const vexlogo_grid* grid, vexlogo_sample* samples, int32_t* count_out, int32_t limit,
                         bool linear)
{
    crt_srand(0x3537);
    int32_t count = 0;
    cell_index cells;
    cells.init(grid->w, grid->h);
    // An empty grid has a null mask; zero sizes then skip each level and the count comes out as 0.
    const int32_t w = grid->mask ? grid->w : 0, h = grid->mask ? grid->h : 0;
    for (int32_t n = 16; n >= 5; n--) {
        log_msg("--------------------");
        if (h <= 2 * n || w <= 2 * n)
            continue;
        const int32_t c = n / 2;
        for (int32_t y = n; y + n < h; y += c)
            for (int32_t x = n; x + n < w; x += c) {
                // Level 16 draws sizes 8 to 15, level 5 draws 2 or 3. The draw comes before the
                // tests, so rejected candidates advance the generator too.
                const int32_t s = c + crt_rand() % c;
                if (!ring_inside(grid, x, y, s))
                    continue;
                if (linear ? vexlogo_sample_overlaps(x, y, s, samples, count) : cells.overlaps(samples, x, y, s))
                    continue;
                if (count >= limit) {
                    log_msg("out of data");
                    *count_out = count;
                    return;
                }
                const uint32_t v = grid->colour[(size_t)y * grid->colour_stride + x];
                // The value is dropped, but the draw moves the generator on; without it the sizes
                // drawn after this disc would change.
                crt_rand();
                samples[count] = {x, y, s, (uint8_t)(v >> 16), (uint8_t)(v >> 8), (uint8_t)v};
                cells.add(samples, count);
                count++;
            }
    }
    *count_out = count;
    log_msg("num: %d", count);
}

void vexlogo_samples_to_points(vexlogo_point* points, const vexlogo_sample* samples, int32_t count, int32_t w,
                               int32_t h)
{
    crt_srand(0x31337);
    for (int32_t i = 0; i < count; i++) {
        const vexlogo_sample& s = samples[i];
        const int32_t sx = s.x - (w >> 1);
        // The origin moves to the middle of the screen and y turns to point up.
        const int32_t sy = (h >> 1) - s.y;
        const int32_t d = crt_rand() % 512;
        // Size 15 gives depths 33 to 544 and size 2 gives 449 to 960, so z stays positive. The
        // factor below is 1/4096: size 8 at z = 357 gets radius 0.697, and 0.697 x 4096 / 357 is 8
        // again.
        const float z = (float)(d + 513 - 32 * s.size);
        vexlogo_point& p = points[i];
        p = {};
        p.x = (float)sx * 0.000244140625f * z;
        p.y = (float)sy * 0.000244140625f * z;
        p.z = z;
        p.radius = (float)s.size * 0.000244140625f * z;
        p.r = s.r;
        p.g = s.g;
        p.b = s.b;
    }
}
