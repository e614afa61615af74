/*
 * Routes each module command for the particles source to the code that loads, resets, moves or
 * draws them, then reports the shared block whatever the command was. Initialising loads the
 * pictures and sizes the working frame from the current render size, so that size must be set
 * first. A tick then advances the particles from the instance's start time, and a render draws
 * them. The panel's colour sliders are bound to fields of the same block that is reported.
 */
#include "sources/client_logo/src_particles.h"

#include <algorithm>

#include "app/engine_state.h"
#include "app/mem.h"
#include "app/parse.h"
#include "config/picture_load.h"
#include "sources/client_logo/particles_data.h"
#include "sources/client_logo/particles_motion.h"
#include "sources/client_logo/particles_render.h"
#include "sources/client_logo/particles_shapes.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_panel.h"

namespace {

src_panel_slider sliders[] = {
    SRC_SLIDER(1, 0, "  r", 5, 0, 255, &particles_block.r),
    SRC_SLIDER(7, 0, "  g", 5, 0, 255, &particles_block.g),
    SRC_SLIDER(13, 0, "  b", 5, 0, 255, &particles_block.b),
};

src_panels panels;

// The pictures and the working frame (one band of rows of twice the render
// width), once.
void particles_init()
{
    picture* pics[] = {&particles_pic_palette, &particles_pic_map, &particles_pic_reveal, &particles_pic_mask,
                       &particles_pic_intro};
    // Entry i is loaded into pics[i], so the two lists must change together. The map file is
    // loaded twice, into two separate pictures.
    const char* names[] = {"vexlogo\\particles_palette.tga", "vexlogo\\particles_map_2x.png",
                           "vexlogo\\particles_map_2x.png", "vexlogo\\particles_mask_2x.png",
                           "vexlogo\\vexlogo_trans_2x.png"};
    for (int i = 0; i < 5; i++) {
        dpack_picture_release(pics[i]);
        dpack_load_picture(names[i], pics[i], -1, -1);
    }
    particles_reveal_forget();
    free(particles_work_frame);
    particles_work_frame = nullptr;
    // Zeroed before the new frame is tried, so a render size of zero or a failed allocation leaves
    // a null frame with zero size.
    particles_work_width = particles_work_height = 0;
    if (frame_width <= 0 || frame_height <= 0)
        return;
    // The band is no taller than the doubled picture. At a render width of 640 each row takes 1280
    // x 4 = 5120 bytes.
    const int32_t rows = std::min(PARTICLES_BAND_ROWS, 2 * frame_height);
    if (mem_alloc(&particles_work_frame, (size_t)2 * frame_width * rows * 4, 1)) {
        particles_work_width = 2 * frame_width;
        particles_work_height = rows;
    }
}

}  // namespace

void src_particles_proc(uint8_t cmd, module_ctx* ctx)
{
    switch (cmd) {
    case MOD_CMD_INIT:
        particles_init();
        break;
    case MOD_CMD_RESET:
        particles_reset();
        break;
    case MOD_CMD_TICK: {
        const particles_state* st = src_instance<particles_state>(ctx);
        // Without an instance there is no start time to step from, so the tick does nothing.
        if (st)
            particles_step_all(ctx->arg, st->start_ms);
        break;
    }
    case MOD_CMD_RENDER:
        particles_render(ctx);
        break;
    case MOD_CMD_LOAD_LINE: {
        // No setting is loaded: the fields are split and dropped.
        char key[64], value[64];
        parse_field0(ctx->line ? ctx->line : "", key, sizeof key);
        parse_field1(ctx->line ? ctx->line : "", value, sizeof value);
        break;
    }
    case MOD_CMD_BUILD_GUI:
        src_panel_build(&panels, "PARTICLES", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), nullptr, 0,
                        ctx);
        break;
    default:
        break;
    }
    src_report(ctx, particles_block);
}
