// The posteffects module entry and the channel defaults.
#include "posteffects/pfx_proc.h"

#include <cstring>

#include "app/engine_state.h"
#include "gui/win_pfx.h"
#include "mixer/gen.h"
#include "posteffects/combo.h"
#include "posteffects/effects/pfx_fx_snap.h"
#include "posteffects/engine/pfx_channels.h"
#include "posteffects/engine/pfx_lines.h"
#include "posteffects/kernels/pfx_k_vectorize.h"
#include "posteffects/pfx_buffers.h"

// The one working record that pfx_defaults refills and pfx_proc hands back to its caller. Its
// address stays the same for the whole run, so a state_block pointer taken from one call still
// points at it in the next.
pfx_record pfx_work;

static int channel_ok(int32_t channel)
{
    return channel >= 0 && channel < PFX_CHANNELS;
}

// A null block is skipped, so a channel with a missing buffer can still be reset.
static void clear(void* block, size_t bytes)
{
    if (block)
        memset(block, 0, bytes);
}

// The record reset is pfx_work whichever channel is passed. The channel number picks only the
// combo state and the three buffers cleared at the end, so a number out of range still resets the
// record and then stops.
void pfx_defaults(int32_t channel)
{
    pfx_record* r = &pfx_work;
    // Zeroes the whole record first, so a field not named below starts at 0. An effect parameter
    // that needs another start value has to be set after this line.
    memset(r, 0, sizeof *r);
    r->allfx_on = 1;
    r->zoom = 1;
    // Half the frame size puts the zoom position at the centre, 320 and 240 for a 640 x 480 frame,
    // so it depends on the frame size at the time of the reset.
    r->zoom2x_pos_x = frame_width >> 1;
    r->zoom2x_pos_y = frame_height >> 1;
    r->zoom2x_mouse = 1;
    r->mosaic = 1;
    r->vectorize_level = 200;
    r->vectorize_type = 1;
    r->blur_size = 1;
    r->pos_gen = 12;
    r->trashhold_level = 128;
    r->posterize_level = 64;
    r->red_level = r->green_level = r->blue_level = 255;
    r->emboss_level = 127;
    r->offset_antialias = 1;
    r->offset_level = 255;
    r->gausian_size = 32;
    r->countour_step = 64;
    r->gapper_xfd = 1;
    r->gapper_frames = r->gapper_frames_cur = 8;
    r->gamma_level = 128;
    r->saturation_level = 64;
    r->rgb_split_level = 127;
    r->grad_interval = 256;
    r->block_swap_size = 64;
    r->block_swap_rand_seed = 23;
    r->_3dplane_angle_control = 2;
    r->kaleido_size = 256;
    r->_3dplane_angle_x = r->_3dplane_angle_y = r->_3dplane_angle_z = 256;
    r->_3dplane_scale = 64;
    r->stretch_level = 128;
    r->gpf_alfa = 255;
    r->gpf_pixel_start_dist = 8;
    r->gpf_pixel_dist = 64;
    r->gpf_pixel_similiar = 1;
    r->gpf_angle_start_rand = 359;
    r->gpf_arc_length = 360;
    r->gpf_dist_fade = 100;
    r->gpf_steps = 100;
    r->gpf_walk_steps = 50;
    for (int i = 0; i < 3; i++)
        r->high_color[i] = r->grad_high_color[i] = 255;
    pfx_record_rebuild(r);
    for (gen_state& g : r->gens)
        gen_init(&g);
    // Starts with each effect at its own index. The zeros left by memset would name effect 0 in
    // every place of the order.
    for (int32_t i = 0; i < PFX_EFFECTS; i++)
        r->order[i] = i;
    if (gui_shown) {
        win_pfx_pipeline_layout();
        pfx_windows_redraw = 1;
    }
    const int32_t c = channel;
    // The tables below are indexed by channel, so the range test has to come before them.
    if (!channel_ok(c))
        return;
    combo_state_reset(c);
    // Four bytes per pixel, so 640 x 480 pixels clear 1228800 bytes in each buffer.
    const size_t bytes = engine_frame_pixels() * 4;
    clear(pfx_offset_maps[c], bytes);
    clear(pfx_feedback_frames[c], bytes);
    clear(pfx_merge_frames[c], bytes);
}

// Commands that work on a channel record need a channel and its record.
static int has_channel(uint8_t cmd, const module_ctx* ctx)
{
    switch (cmd) {
    case MOD_CMD_TICK:
    case MOD_CMD_INPUT:
    case MOD_CMD_RENDER:
    case MOD_CMD_SAVE:
    case MOD_CMD_LOAD_LINE:
    case MOD_CMD_PLACED:
    case MOD_CMD_ROLLED:
    case MOD_CMD_STATE_PASTED:
        // The slot range and the instance pointer are both required, which is why the pasted-state
        // command can cast instance without a test of its own.
        return channel_ok(ctx->slot) && ctx->instance;
    // Other commands pass untested. Reset is among them, and pfx_defaults checks the channel
    // itself.
    default:
        return 1;
    }
}

void pfx_proc(uint8_t cmd, module_ctx* ctx)
{
    if (has_channel(cmd, ctx)) {
        switch (cmd) {
        case MOD_CMD_INIT: posteffects_init(ctx); break;
        case MOD_CMD_RESET: pfx_defaults(ctx->slot); break;
        case MOD_CMD_TICK:
            combo_tick(ctx);
            pfx_fader_snap_take(ctx->slot);
            break;
        case MOD_CMD_INPUT: posteffects_keys(ctx); break;
        case MOD_CMD_RENDER: posteffects_run_pipeline(ctx); break;
        case MOD_CMD_SAVE: posteffects_save(ctx); break;
        case MOD_CMD_LOAD_LINE: posteffects_parse_line(ctx); break;
        case MOD_CMD_PLACED: pfx_channel_copied(ctx); break;
        case MOD_CMD_SHUTDOWN: pfx_k_vectorize_free(); break;
        case MOD_CMD_SWAPPED: pfx_channels_exchange(ctx->swap_a, ctx->swap_b); break;
        case MOD_CMD_ROLLED: pfx_channel_rolled(ctx); break;
        case MOD_CMD_STATE_PASTED: pfx_record_rebuild((pfx_record*)ctx->instance); break;
        default: break;
        }
    }
    // Filled in after every command, even one that has_channel refused or the switch does not
    // know, so the caller gets the state block and the result each time.
    ctx->state_block = &pfx_work;
    ctx->state_size = (int32_t)sizeof pfx_work;
    ctx->result = pfx_work.screenshot_held;
}
