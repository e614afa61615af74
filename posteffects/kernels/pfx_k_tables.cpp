/*
 * Fills three lookup tables held in globals: bilinear weights regrouped by corner, a square light
 * picture and a clipped byte difference. The three functions do not depend on each other, and each
 * can run again, since the two that allocate release their earlier memory first.
 */
#include "posteffects/kernels/pfx_k_tables.h"

#include <cstdlib>
#include <cstring>

#include "app/mem.h"
#include "config/picture_load.h"
#include "gfx/bilinear_weights.h"

uint8_t pfx_mosaic_weights[4][256];
picture pfx_emboss_light;
uint8_t* pfx_diff_table;

void pfx_k_mosaic_weights_init()
{
    uint8_t table[16][16][4];
    gfx_bilinear_weights_fill(table);
    // Turns four weights per position into one plane per corner: x = 3, y = 2 lands at entry 35 of
    // each plane.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            for (int corner = 0; corner < 4; corner++)
                pfx_mosaic_weights[corner][16 * y + x] = table[y][x][corner];
}

void pfx_k_emboss_light_load()
{
    dpack_picture_release(&pfx_emboss_light);
    picture* p = &pfx_emboss_light;
    if (dpack_load_picture("zelvane\\posteffects\\emboss_light.tga", p, -1, -1) == 0 && p->pixels &&
        p->kind == PIC_8BIT && p->width == PFX_EMBOSS_LIGHT_SIDE && p->height == PFX_EMBOSS_LIGHT_SIDE)
        return;
    // The emboss lookup reads 256 rows of 256 bytes: any other picture would
    // be read past its end, so it gives way to an even light.
    dpack_picture_release(p);
    if (gfx_pic_create8(p, PFX_EMBOSS_LIGHT_SIDE, PFX_EMBOSS_LIGHT_SIDE))
        memset(p->pixels, PFX_EMBOSS_LIGHT_FLAT, (size_t)PFX_EMBOSS_LIGHT_SIDE * PFX_EMBOSS_LIGHT_SIDE);
    else
        dpack_picture_release(p);
}

void pfx_k_difference_table_init()
{
    free(pfx_diff_table);
    pfx_diff_table = nullptr;
    if (!mem_alloc(&pfx_diff_table, 256 * 256, 1))
        return;
    // The pair a = 200, b = 50 stores 150 at entry 51250; the swapped pair stores 0 instead of
    // wrapping.
    for (int a = 0; a < 256; a++)
        for (int b = 0; b < 256; b++)
            pfx_diff_table[a * 256 + b] = (uint8_t)(a > b ? a - b : 0);
}
