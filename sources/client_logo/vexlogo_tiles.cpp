/*
 * Scatters and fades the logo by giving each tile an opacity in a first pass, then a displacement
 * in a second that shrinks to nothing as that opacity nears 255.
 */
#include "sources/client_logo/vexlogo_tiles.h"

#include <cmath>

#include "app/engine_trunc.h"
#include "gfx/sprite.h"
#include "platform/plat_rand.h"
#include "sources/client_logo/vexlogo_scene.h"

void vexlogo_draw_tiles(uint32_t* frame, int32_t level)
{
    const picture* logo = &vexlogo_pic_logo;
    if (!frame || logo->kind != PIC_32BIT || !logo->pixels)
        return;
    crt_srand(0x1337);
    const int64_t l = level < 768 ? level : 768;
    int32_t v[VEXLOGO_TILE_COLS * VEXLOGO_TILE_ROWS];
    for (int32_t& t : v) {
        // Held in 64 bits: a level far below zero must not wrap.
        const int64_t s = crt_rand() % 255 + l - 256;
        // At level 300 a draw of 100 gives 144, while at level 1 even the largest draw, 254, gives
        // -1 and hides the tile.
        t = s >= 255 ? 255 : s < -1 ? -1 : (int32_t)s;
    }
    for (int32_t r = 0; r < VEXLOGO_TILE_ROWS; r++)
        for (int32_t c = 0; c < VEXLOGO_TILE_COLS; c++) {
            // Both draws come before the skip, so hidden tiles use up their share and later tiles
            // keep their displacements at every level.
            const int32_t d1 = crt_rand(), d2 = crt_rand();
            const int32_t t = v[r * VEXLOGO_TILE_COLS + c];
            if (t < 0)
                continue;
            const int32_t inv = 255 - t;
            const int32_t dx = (d1 % 128 - 64) * inv / 255;
            const int32_t dy = engine_trunc32(200.0 * sin((double)(d2 % 400 - 200) / 100.0)) * inv / 255;
            gfx_blit_sprite(frame, VEXLOGO_TILE * c + dx, VEXLOGO_TILE * r + dy, VEXLOGO_TILE, VEXLOGO_TILE, logo,
                            VEXLOGO_TILE * c, VEXLOGO_TILE * r, 1, 0, (uint8_t)t);
        }
}
