/*
 * Builds the colour-mixing table and tells whether its weight rows can be replaced by arithmetic.
 * coltab_build takes rows 0 to 255 from the file or computes them, mirrors the weight rows behind
 * them and then publishes the block in coltab. coltab_weighed compares the table with computed
 * rows once and caches the answer, which the next build clears.
 */
#include "gfx/coltab.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "app/mem.h"

uint8_t* coltab;

// Row 64 takes 200 to 200 x 64 / 127 = 100; row 191 takes it to 200 + 55 x 64 / 128 = 227.
uint8_t coltab_value(int r, int v)
{
    if (r <= 127)
        return (uint8_t)(v * r / 127);
    return (uint8_t)(v + (255 - v) * (r - 127) / 128);
}

void coltab_compute(uint8_t* rows)
{
    for (int r = 0; r < 256; r++)
        for (int v = 0; v < 256; v++)
            rows[r * 256 + v] = coltab_value(r, v);
}

int coltab_weights_computed(const uint8_t* table)
{
    static const std::vector<uint8_t> weights = [] {
        std::vector<uint8_t> rows(128 * 256);
        for (int k = 0; k < 128; k++)
            for (int v = 0; v < 256; v++)
                rows[k * 256 + v] = coltab_value(k, v);
        return rows;
    }();
    return table && !memcmp(table, weights.data(), weights.size());
}

// The table last asked about with the answer in its lowest bit (tables are
// allocated blocks, at least 2-byte aligned); a build forgets it, since it
// may refill the same block.
static std::atomic<uintptr_t> weighed_for{0};

int coltab_weighed()
{
    const uint8_t* table = coltab;
    if (!table)
        return 0;
    // Address and answer share one atomic word, so a thread cannot pair one table's address with
    // another's answer.
    uintptr_t c = weighed_for.load(std::memory_order_relaxed);
    if ((c & ~(uintptr_t)1) != (uintptr_t)table) {
        c = (uintptr_t)table | (coltab_weights_computed(table) ? 1 : 0);
        weighed_for.store(c, std::memory_order_relaxed);
    }
    return (int)(c & 1);
}

// Row 256 + k equals row 127 - k, so the complement of row k lies a fixed 256 rows further on.
void coltab_mirror(uint8_t* table)
{
    for (int i = 0; i < 128; i++)
        memcpy(table + (256 + i) * 256, table + (127 - i) * 256, 256);
}

int coltab_build(const uint8_t* file, long size)
{
    uint8_t* table = coltab;
    if (!table && !mem_alloc(&table, COLTAB_BYTES, 1))
        return -1;
    if (file && size >= COLTAB_FILE_BYTES)
        memcpy(table, file, COLTAB_FILE_BYTES);
    else
        coltab_compute(table);
    // Copies from rows 0 to 127, so these must be filled first.
    coltab_mirror(table);
    coltab = table;
    weighed_for.store(0, std::memory_order_relaxed);
    return 0;
}
