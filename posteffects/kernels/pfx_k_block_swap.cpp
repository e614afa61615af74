// Block swap: the shuffle works on the list of block positions only; pixels
// move once, block by block.
#include "posteffects/kernels/pfx_k_block_swap.h"

#include "app/engine_state.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_fill.h"

pfx_bswap_grid pfx_k_block_swap_grid(int32_t shape, int32_t size, int32_t fit, int32_t amount)
{
    const int32_t w = frame_width, h = frame_height;
    pfx_bswap_grid g{};
    size = size < 1 ? 1 : size > 65535 ? 65535 : size;
    amount = amount < 0 ? 0 : amount > 512 ? 512 : amount;
    // The search ends at 512 even if nothing divides, and partial blocks then remain; in a 1920 x
    // 1080 frame size 50 rises to 60.
    if (fit == 1)
        while (size < 512 && (w % size || h % size))
            size++;
    g.size = size;
    g.rx = w % size;
    g.ry = h % size;
    g.cols = w / size + (g.rx ? 1 : 0);
    g.rows = h / size + (g.ry ? 1 : 0);
    g.bw = g.bh = size;
    // Strips are one pixel thick, so that direction has no partial block and its remainder is
    // cleared.
    if (shape == PFX_BSWAP_HOR) {
        g.rows = h;
        g.ry = 0;
        g.bh = 1;
    } else if (shape == PFX_BSWAP_VER) {
        g.cols = w;
        g.rx = 0;
        g.bw = 1;
    }
    g.n = (int64_t)g.cols * g.rows;
    // An amount of 256 gives as many exchanges as blocks; strips multiply that by size / 16,
    // floored, so size 40 doubles it.
    g.count = ((int64_t)amount * g.n) >> 8;
    if (shape == PFX_BSWAP_HOR || shape == PFX_BSWAP_VER)
        g.count *= size >> 4;
    // The 2 added keeps the modulo in partner from dividing by zero at amount 0. Size 16 with
    // amount 256 gives range 18 and half 9: offsets -9 to 8.
    g.range = (((int64_t)size * amount) >> 8) + 2;
    g.half = g.range >> 1;
    return g;
}

pfx_bswap_rng pfx_k_block_swap_seed(int32_t seed)
{
    return {987654321u, (uint32_t)seed};
}

uint32_t pfx_k_block_swap_draw(pfx_bswap_rng* g)
{
    // The low half of each word is its value, the high half its carry; 36969 x 65535 + 65535 stays
    // below 2^32, so no carry is lost.
    g->z = 36969u * (g->z & 65535u) + (g->z >> 16);
    g->w = 18000u * (g->w & 65535u) + (g->w >> 16);
    return (g->z << 16) + g->w;
}

// The partner's column (or row) for one of `count` blocks in a line of
// `count`, the last one `partial` when not 0: partial blocks stay in their
// column (row); the others keep to the full ones.
static int64_t partner(pfx_bswap_rng* rng, const pfx_bswap_grid& g, int64_t at, int32_t count, int32_t partial)
{
    if (partial && at == count - 1)
        return at;
    int64_t to = at - g.half + (int64_t)(pfx_k_block_swap_draw(rng) % (uint32_t)g.range);
    if (!partial && to > count - 1)
        to = count - 1;
    // A full block may not land on the partial one. count is at least 2 here, since the lone block
    // of a partial line has returned above, so count - 2 is a valid index.
    if (partial && to >= count - 1)
        to = count - 2;
    return to < 0 ? 0 : to;
}

void pfx_k_block_swap(uint32_t* dst, const uint32_t* src, uint32_t* list, int32_t shape, int32_t size,
                      int32_t fit, int32_t amount, int32_t direction, int32_t seed)
{
    const int32_t w = frame_width, h = frame_height;
    if (!dst || !src || !list || dst == src || list == src || list == dst || w < 1 || h < 1)
        return;
    const pfx_bswap_grid g = pfx_k_block_swap_grid(shape, size, fit, amount);
    for (int32_t r = 0; r < g.rows; r++)
        for (int32_t c = 0; c < g.cols; c++)
            list[(size_t)r * g.cols + c] = (uint32_t)r << 16 | (uint32_t)c;

    pfx_bswap_rng rng = pfx_k_block_swap_seed(seed);
    for (int64_t i = 0; i < g.count; i++) {
        // The order of draws is part of the result: block, then column, then row, with no draw for
        // a partial block. Changing it changes the picture a seed gives.
        const int64_t k1 = pfx_k_block_swap_draw(&rng) % (uint64_t)g.n;
        const int64_t row1 = k1 / g.cols, col1 = k1 % g.cols;
        int64_t col2 = col1, row2 = row1;
        if (direction != PFX_BSWAP_RAND_VER)
            col2 = partner(&rng, g, col1, g.cols, g.rx);
        if (direction != PFX_BSWAP_RAND_HOR)
            row2 = partner(&rng, g, row1, g.rows, g.ry);
        const int64_t k2 = row2 * g.cols + col2;
        if (k2 != k1) {
            uint32_t t = list[k1];
            list[k1] = list[k2];
            list[k2] = t;
        }
    }

    gfx_clear(dst);
    picture pic{};
    pic.kind = PIC_32BIT;
    pic.width = w;
    pic.height = h;
    pic.pixels = (void*)src;
    for (int32_t r = 0; r < g.rows; r++) {
        // Entries never leave a partial last row or column, so the destination block's size also
        // fits its source block.
        const int32_t bh = r == g.rows - 1 && g.ry ? g.ry : g.bh;
        for (int32_t c = 0; c < g.cols; c++) {
            const uint32_t e = list[(size_t)r * g.cols + c];
            const int32_t bw = c == g.cols - 1 && g.rx ? g.rx : g.bw;
            gfx_blit(dst, c * g.bw, r * g.bh, bw, bh, &pic, (int32_t)(e & 65535u) * g.bw, (int32_t)(e >> 16) * g.bh);
        }
    }
}
