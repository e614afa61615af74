// The order of a frame: snapshots for a transition and the overlays, the
// special outputs that end a frame early (test card, maker-logo screen, a
// solo layer), then the crossfader stage, the master chain and the output
// stage. The frame compositor keeps nothing between frames but the render
// ring and the faders' phases and positions.
#include <cstring>

#include "app/engine_state.h"
#include "app/glshader.h"
#include "app/mem.h"
#include "mixer/mixer.h"
#include "mixer/overlay.h"
#include "mixer/xfade.h"
#include "modules/compositor.h"
#include "modules/compositor_faders.h"
#include "modules/compositor_output.h"
#include "modules/compositor_testcard.h"
#include "modules/master_chain.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "modules/osd.h"

#define LOGO_SOURCE "korvalt"

void (*compositor_gl_apply)(uint8_t, int32_t, uint32_t*, int32_t) = gl_shader_apply;
uint8_t logo_screen;
uint8_t badge_on;
uint8_t render_ring_users;
uint8_t render_ring_at_output;
uint8_t render_ring_pos;
int32_t render_ring_users_prev;

void compositor_init()
{
    test_card_load();
    osd_icons_load();
    master_chain_reset();
}

void render_ring_store(uint8_t at, const uint32_t* frame)
{
    if (!render_ring_users || (render_ring_at_output != 0) != (at != 0) || !frame)
        return;
    const size_t bytes = engine_frame_pixels() * 4;
    render_ring_pos = (uint8_t)((render_ring_pos + 1) % DELAY_FRAME_COUNT);
    // A "render" source that came or went finds the whole ring at this frame.
    const bool all = render_ring_users != render_ring_users_prev;
    for (int32_t i = 0; i < DELAY_FRAME_COUNT; i++)
        if ((all || i == render_ring_pos) && delay_frames[i] && delay_frames[i] != frame)
            memcpy(delay_frames[i], frame, bytes);
}

// The maker-logo source draws the screen straight into the output frame,
// called as the host never calls it: ticked and drawn here, honouring no
// request.
static void logo_draw(int32_t elapsed_ms)
{
    for (int32_t i = 0; module_desc* row = mod_row(i); i++) {
        if (strcmp(row->name, LOGO_SOURCE) != 0)
            continue;
        module_ctx ctx{};
        ctx.arg = (uint8_t)elapsed_ms;
        ctx.env = &mod_input;
        ctx.slot = 0;
        ctx.instance = row->state_block;
        ctx.target = &out_frame;
        row->proc(MOD_CMD_TICK, &ctx);
        row->proc(MOD_CMD_RENDER, &ctx);
        return;
    }
}

// The first of slots 0-3 asked to be shown alone is the output, posteffects
// included, through the output stage only. An empty slot gives black.
static bool solo_draw()
{
    for (int32_t s = 0; s < MIXER_LAYERS; s++) {
        if (!mod_slots[s].solo)
            continue;
        mem_swap_ptr(&cur_frame, &out_frame);
        mod_layer_render(s, nullptr);
        mem_swap_ptr(&cur_frame, &out_frame);
        output_finish();
        osd_info(out_frame);
        return true;
    }
    return false;
}

void frame_render(int32_t elapsed_ms)
{
    xfade_frame_snapshot();
    overlay_frame_snapshots();
    // The faders' types see other views' pointer positions; the operator's
    // comes back before the transition.
    const int32_t mouse_x = mod_input.x, mouse_y = mod_input.y;
    if (monoscope && test_card_draw())
        return;
    if (logo_screen) {
        logo_draw(elapsed_ms);
        return;
    }
    if (solo_draw())
        return;
    frame_faders_prepare(elapsed_ms);
    frame_crossfaders();
    master_chain_run(elapsed_ms);
    output_badge();
    mod_input.x = mouse_x;
    mod_input.y = mouse_y;
    render_ring_store(RENDER_RING_AT_OUTPUT, out_frame);
    master_chain_fader3();
    if (glgpu)
        compositor_gl_apply(GL_MIX_OUTPUT, engine_time_ms, out_frame, 0);
    render_ring_users_prev = render_ring_users;
    xfade_frame_step();
    overlay_frame_step();
    output_finish();
    // The status text and the pointer mark over what is shown.
    osd_info(out_frame);
}
