// The tq-3d source's entry: defaults, the model list and textures at
// start-up, the kept background, and the commands that go to the lines,
// keys, panel and drawing.
#include "sources/view3d/src_tq_3d.h"

#include <cstring>

#include "app/engine_state.h"
#include "gfx/imgcache.h"
#include "mixer/mixer.h"
#include "sources/frame/src_frame.h"
#include "sources/view3d/tq3d_input.h"
#include "sources/view3d/tq3d_lines.h"
#include "sources/view3d/tq3d_list.h"
#include "sources/view3d/tq3d_panel.h"
#include "sources/view3d/tq_3d_render.h"

// RESET fills this block directly, while input, saving and loading go through the record
// src_instance returns for the context.
tq3d_state tq3d_block;

// Everything 0, then the values that draw model 1 as a white wireframe.
void tq3d_defaults(tq3d_state* st)
{
    *st = {};
    st->reset_time = engine_time_ms;
    st->model_line = st->model2_line = 1;
    st->model_on = 1;
    st->model_flat_level = st->model2_flat_level = 255;
    st->model_alfa = st->model2_alfa = 255;
    st->model_dots_alfa = st->model2_dots_alfa = 16;
    st->scale = st->scale2 = 2048;
    st->hor_e = st->hor_e2 = 1000;
    // Oscillation periods start at 1, not 0, while their amplitudes keep the 0 from the clearing
    // above.
    st->pos_xs = st->pos_ys = st->pos_zs = st->rot_xs = st->rot_ys = st->rot_zs = 1;
    st->pos_xs2 = st->pos_ys2 = st->pos_zs2 = st->rot_xs2 = st->rot_ys2 = st->rot_zs2 = 1;
    st->merge_line = 1;
    st->merge_alfa = 255;
    st->merge_dots_alfa = 16;
    st->clear_bg = 1;
    st->levels = 255;
    // Sets the bytes from col1_r to col5_b in one go, which relies on the header's static_assert
    // that they lie in a row; every colour becomes 255, 255, 255, white.
    memset((uint8_t*)st + offsetof(tq3d_state, col1_r), 255, TQ3D_COLOUR_BYTES);
    st->distort_level = st->distort2_level = 128;
    st->distort_component = st->distort2_component = 7;
    st->obj_morph_level = st->obj2_morph_level = 1000;
    st->obj_morph_speed = st->obj2_morph_speed = 2000;
    // -1 means no master morph yet, since 0 could be a real engine time.
    st->master_morph_start = -1;
    st->master_on = st->master_obj1_on = st->master_obj2_on = 1;
    st->fft_bins = st->fft_gain = st->fft_floor = 64;
}

// Command 13: the 32-bit pictures among the first 256 of the image cache.
static void gather_textures()
{
    tq3d_texture_count = 0;
    int32_t n = gfx_imgcache_count();
    // Bounding the cache index also bounds the table, as an index adds at most one entry. Skipped
    // pictures leave no gap: if entries 0 and 2 are 32-bit and 1 is not, they become textures 0
    // and 1.
    for (int32_t i = 0; i < n && i < TQ3D_TEXTURES; i++) {
        picture* p = gfx_imgcache_get(i);
        if (p && p->kind == PIC_32BIT)
            tq3d_textures[tq3d_texture_count++] = p;
    }
}

// The kept background of a slot starts black.
static void clear_keep_frame(int32_t slot)
{
    uint32_t** keep = src_keep_frame(slot);
    // Either the slot's entry or the frame it points to may be null, and then nothing is cleared.
    if (keep && *keep)
        memset(*keep, 0, engine_frame_pixels() * 4);
}

void src_tq_3d_proc(uint8_t cmd, module_ctx* ctx)
{
    tq3d_state* st = src_instance<tq3d_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        src_tq_3d_load_list();
        break;
    case MOD_CMD_RESET:
        tq3d_defaults(&tq3d_block);
        clear_keep_frame(ctx->slot);
        break;
    case MOD_CMD_INPUT:
        if (st)
            tq3d_input(st, ctx);
        break;
    case MOD_CMD_RENDER:
        // The per-slot tables hold TQ3D_SLOTS entries, so a higher slot must not reach the
        // drawing.
        if (st && ctx->target && *ctx->target && ctx->slot < TQ3D_SLOTS)
            tq_3d_render(ctx);
        break;
    case MOD_CMD_RELEASE:
        if (ctx->slot < MIXER_LAYERS)
            memset(mixer_state.layer_reads[ctx->slot], 0, sizeof mixer_state.layer_reads[ctx->slot]);
        break;
    case MOD_CMD_SAVE:
        if (st)
            tq3d_save(st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            tq3d_load_line(st, ctx->line, ctx->slot);
        break;
    case MOD_CMD_BUILD_GUI:
        tq3d_build_panel(ctx);
        break;
    case MOD_CMD_INIT_DONE:
        gather_textures();
        break;
    default:
        break;
    }
    // Runs after every command, unknown ones included, because the cases break out instead of
    // returning.
    src_report(ctx, tq3d_block);
}
