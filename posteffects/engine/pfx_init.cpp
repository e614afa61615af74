// The posteffects start-up: every per-channel buffer, the process-wide
// tables, the fonts, the offset pairs and the picture list. It runs on the
// engine thread before any channel renders; a second run replaces what the
// first built.
#include <cstdlib>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/confman.h"
#include "config/list_file.h"
#include "gfx/scalers.h"
#include "platform/plat_clock.h"
#include "posteffects/combo.h"
#include "posteffects/effects/pfx_fx_snap.h"
#include "posteffects/engine/pfx_startup.h"
#include "posteffects/kernels/pfx_font.h"
#include "posteffects/kernels/pfx_k_3dsphere.h"
#include "posteffects/kernels/pfx_k_block_div.h"
#include "posteffects/kernels/pfx_k_tables.h"
#include "posteffects/kernels/pfx_k_vectorize.h"
#include "posteffects/pfx_maps.h"
#include "posteffects/pfx_proc.h"

#define FONT_FILE_MAX 261
#define FONT_SIZE_MAX 257

// Lets the engine thread breathe between the longer steps.
static void breathe()
{
    plat_sleep_ms(1);
}

template <class T>
static void renew(T** block, size_t bytes)
{
    free(*block);
    mem_alloc(block, bytes, 1);
}

static void alloc_channels()
{
    const size_t pixels = engine_frame_pixels();
    // The kept frames change places with the channel's frame (feedback,
    // merge): like every frame they have the spare row.
    const size_t frame_bytes = engine_frame_bytes();
    pfx_fader_snap_drop();
    for (int32_t c = 0; c < PFX_CHANNELS; c++) {
        renew(&pfx_shot_frames[c], frame_bytes);
        renew(&pfx_zoom_maps[c], pixels * 4);
        renew(&pfx_feedback_frames[c], frame_bytes);
        renew(&pfx_merge_frames[c], frame_bytes);
        renew(&pfx_emboss_lut[c], PFX_EMBOSS_LUT_BYTES);
        renew(&pfx_gapper_frames[2 * c], pixels * 4);
        renew(&pfx_gapper_frames[2 * c + 1], pixels * 4);
        renew(&pfx_offset_maps[c], pixels * 4);
        renew(&pfx_snap_maps[c], pixels);
    }
}

// Twirl at K = 2 and lens at K = 1 until the lens/twirl effect changes a level.
static void build_lens_maps()
{
    const size_t bytes = (size_t)PFX_LENS_SIDE * PFX_LENS_SIDE * 4;
    for (int32_t c = 0; c < PFX_CHANNELS; c++) {
        renew(&pfx_twirl_maps[c], bytes);
        renew(&pfx_lens_maps[c], bytes);
        renew(&pfx_lens_windows[c], bytes);
    }
    breathe();
    pfx_lens_level = PFX_LEVEL_START;
    pfx_twirl_level = PFX_LEVEL_START;
    for (int32_t c = 0; c < PFX_CHANNELS; c++) {
        twirl_map_build(c, PFX_LENS_SIDE, PFX_LENS_SIDE, 0.5f);
        lens_map_build(c, PFX_LENS_SIDE, PFX_LENS_SIDE, 0.25f);
        pfx_lens_built[c] = PFX_LEVEL_START;
        pfx_twirl_built[c] = PFX_LEVEL_START;
    }
    breathe();
}

void pfx_font_list_load()
{
    pfx_fonts_clear();
    char file[FONT_FILE_MAX], size[FONT_SIZE_MAX];
    const list_field fields[] = {
        {LIST_FIELD_QTEXT, "file", file, 0, 0, FONT_FILE_MAX},
        {LIST_FIELD_TEXT, "size", size, 0, 0, FONT_SIZE_MAX},
        {LIST_FIELD_END, nullptr, nullptr, 0, 0, 0},
    };
    list_file list = file_list_desc("POSTEFFECTS-FONT", "zelvane\\posteffects\\font\\", "list.txt", PFX_FONTS_MAX);
    if (file_list_open(&list)) {
        // A row without a size is refused, not given the last row's.
        while (file[0] = 0, size[0] = 0, file_list_next(&list, fields))
            pfx_font_load(file, size);
    }
    file_list_close(&list);
}

static void fill_row_offsets()
{
    renew(&pfx_row_offsets, (size_t)(frame_height > 0 ? frame_height : 0) * 4);
    for (int32_t y = 0; pfx_row_offsets && y < frame_height; y++)
        pfx_row_offsets[y] = (int32_t)((int64_t)y * frame_width * 4);
}

void posteffects_init(module_ctx*)
{
    alloc_channels();
    for (int32_t n = 0; n < 768; n++)
        pfx_div3[n] = (uint8_t)(n / 3);
    build_lens_maps();
    pfx_font_list_load();
    fill_row_offsets();

    pfx_k_emboss_light_load();
    breathe();
    pfx_k_difference_table_init();
    pfx_k_3dsphere_init();
    breathe();
    pfx_k_block_div_tables();
    pfx_k_mosaic_weights_init();
    pfx_k_vectorize_setup(1000, 0, 0, frame_width - 1, frame_height - 1);
    img_bilinear_weights_init();
    breathe();

    pfx_offset_pairs_load();
    if (pfx_offset_count == 0)
        log_msg("Warning! Zero offsets defined for posteffects!");
    pfx_picture_list_refresh();
    for (int32_t c = 0; c < PFX_CHANNELS; c++)
        combo_state_reset(c);
    combo_table_clear();
    breathe();
    pfx_gens_all = confman_has("posteffects_gens_all") ? 1 : 0;
}
