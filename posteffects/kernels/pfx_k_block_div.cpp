// The block division tables, built once and kept for the run.
#include "posteffects/kernels/pfx_k_block_div.h"

#include "app/mem.h"

uint8_t* pfx_block_div_table[PFX_BLOCK_DIV_TABLES + 1];

void pfx_k_block_div_tables()
{
    for (int32_t s = 1; s <= PFX_BLOCK_DIV_TABLES; s++) {
        if (pfx_block_div_table[s])
            continue;
        // A 2s x 2s block sums to at most 255 x 4s^2, inside the 1024s^2 entries: for s = 2 that
        // is 4080 of 4096, and the last entry, 4095 / 16, is 255.
        const int32_t count = 1024 * s * s, cells = 4 * s * s;
        uint8_t* t = nullptr;
        if (!mem_alloc(&t, (size_t)count, 1))
            continue;
        for (int32_t j = 0; j < count; j++)
            t[j] = (uint8_t)(j / cells);
        pfx_block_div_table[s] = t;
    }
}
