#include "gfx/gfxlib.h"

#include <cstdlib>
#include <stb/stb_image.h>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/dpack.h"
#include "config/picture_load.h"
#include "gfx/bilinear_weights.h"
#include "gfx/coltab.h"
#include "gfx/gfx_grid.h"
#include "gfx/scalers.h"

// The colour-mixing table from the pack's file (computed when the file is
// missing or short). 0, or -1 when the table could not be allocated.
static int coltab_load()
{
    uint8_t* file = nullptr;
    int32_t size = dpack_read_file("zelvane\\coltab.dat", &file, 0);
    int r = coltab_build(size > 0 ? file : nullptr, size);
    if (file) {
        free(file);
        loaded_bytes.fetch_sub(size);
    }
    return r;
}

// The grid tables at the render size of this moment. A table whose block
// could not be allocated stays null.
static void grid_tables_build()
{
    for (int t = 0; t < GFX_GRID_TABLES; t++)
        if (!gfx_grid_tables[t])
            mem_alloc(&gfx_grid_tables[t], GFX_GRID_POINTS * sizeof(int32_t), 1);
    if (gfx_grid_tables[GFX_GRID_FRAME])
        gfx_grid_table_frame(gfx_grid_tables[GFX_GRID_FRAME], frame_width, frame_height, 0);
    if (gfx_grid_tables[GFX_GRID_FRAME_FLIP])
        gfx_grid_table_frame(gfx_grid_tables[GFX_GRID_FRAME_FLIP], frame_width, frame_height, 1);
    if (gfx_grid_tables[GFX_GRID_THUMB80])
        gfx_grid_table_thumb80(gfx_grid_tables[GFX_GRID_THUMB80]);
}

void gfxlib_init()
{
    log_msg("> gfxlib < init");
    if (coltab_load() != 0)
        return;
    grid_tables_build();
    gfx_bilinear_weights_init();
    gfx_factorials_init();
    dpack_picture_free(&gfx_dotcol);
    dpack_load_picture("zelvane\\dotcol.tga", &gfx_dotcol, -1, -1);
    gfx_dots_build();
    img_bilinear_weights_init();
    stbi_set_unpremultiply_on_load(1);
}
