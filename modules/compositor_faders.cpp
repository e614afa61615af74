// The crossfader stage: fader 1 mixes layer 0 with layer 1, fader 2 that mix
// with layer 2, fader 3 the result with layer 3 (the master). Each fader type
// fetches its two pictures through the input operations below, which hand
// over layers the render workers rendered, or render them now on the engine
// thread when there are no workers. At 255 an input B puts its layer where
// the mix is expected, unless the type took input A in the same blend: input
// A then stays its own picture.
#include <cstdio>
#include <cstring>

#include "app/app_gui_mouse.h"
#include "app/engine_split.h"
#include "app/engine_state.h"
#include "app/glshader.h"
#include "app/mem.h"
#include "mixer/fader_maps.h"
#include "mixer/faders/fader_types.h"
#include "mixer/faders/fader_view.h"
#include "mixer/mixer.h"
#include "modules/compositor.h"
#include "modules/compositor_faders.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"

// The layer mouse each fader's type sees: the mixes of faders 1 and 2, the
// master slot's view for fader 3.
static const int32_t fader_views[MIXER_FADERS] = {1, 2, MOD_VIEW_OF_SLOT + MOD_SLOT_MASTER};

// Input A was fetched in the blend running now.
static bool input_a_taken;
// The mix frame and layer frame 0 are exchanged for fader 2, until its
// input A exchanges them back.
static bool first_result_pending;

static bool with_workers()
{
    return render_cores != 0;
}

static void frame_copy(uint32_t* dst, const uint32_t* src)
{
    if (dst && src && dst != src)
        engine_split_copy(dst, src, engine_frame_pixels() * 4);
}

// The layer renders into its layer frame, which is the mix frame meanwhile.
static void render_into_layer_frame(int32_t layer)
{
    mem_swap_ptr(&cur_frame, &layer_frames[layer]);
    mod_layer_render(layer, nullptr);
    mem_swap_ptr(&cur_frame, &layer_frames[layer]);
}

// The covering input B of a fader at 255, where no input A was taken.
static bool covers(int32_t n)
{
    return frame_fader_level(n) == 255 && !input_a_taken;
}

// Fader 1, input A: layer 0 in the mix frame.
static uint32_t* input_layer0_in_mix()
{
    input_a_taken = true;
    if (!with_workers()) {
        mod_layer_render(0, nullptr);
        if (engine_layer_previewed(0))
            frame_copy(layer_frames[0], cur_frame);
        mixer_state.layer_rendered[0] = 1;
    }
    return cur_frame;
}

// Fader 1, input B: layer 1.
static uint32_t* input_layer1()
{
    const bool cover = covers(1);
    if (with_workers()) {
        if (!cover)
            return layer_frames[1];
        frame_copy(cur_frame, layer_frames[1]);
        return cur_frame;
    }
    if (!cover) {
        render_into_layer_frame(1);
        mixer_state.layer_rendered[1] = 1;
        return layer_frames[1];
    }
    mod_layer_render(1, nullptr);
    if (engine_layer_previewed(1)) {
        frame_copy(layer_frames[1], cur_frame);
        mixer_state.layer_rendered[1] = 1;
    }
    return cur_frame;
}

// Fader 2, input A: fader 1's mix, back in the mix frame.
static uint32_t* input_first_result()
{
    input_a_taken = true;
    if (first_result_pending) {
        mem_swap_ptr(&cur_frame, &layer_frames[0]);
        first_result_pending = false;
    }
    return cur_frame;
}

// Input B of faders 2 and 3: the layer, rendered at most once a frame.
// Covering, it goes into the mix frame (and for fader 3 into the output
// frame too); a preview that shows the layer keeps a copy in its layer frame.
// Fader n mixes in layer n.
static uint32_t* input_layer_once(int32_t layer, bool previewed)
{
    const bool cover = covers(layer);
    uint32_t* out = layer == MOD_SLOT_MASTER ? out_frame : nullptr;
    uint8_t* done = &mixer_state.layer_rendered[layer];
    if (!with_workers() && !*done) {
        *done = 1;
        if (cover) {
            mod_layer_render(layer, nullptr);
            frame_copy(out, cur_frame);
            if (previewed)
                frame_copy(layer_frames[layer], cur_frame);
            return cur_frame;
        }
        render_into_layer_frame(layer);
    }
    if (!cover)
        return layer_frames[layer];
    frame_copy(cur_frame, layer_frames[layer]);
    frame_copy(out, layer_frames[layer]);
    return cur_frame;
}

// Fader 2, input B: layer 2.
static uint32_t* input_layer2()
{
    return input_layer_once(2, engine_layer_previewed(2));
}

// Fader 3 before the master chain, input A: the mix as it is.
static uint32_t* input_mix_as_is()
{
    input_a_taken = true;
    return cur_frame;
}

uint32_t* frame_input_output()
{
    input_a_taken = true;
    return out_frame;
}

// Fader 3, input B: layer 3, with the master channel's posteffects only when
// master_with_fx is set (the layer render's own rule).
static uint32_t* input_layer3()
{
    return input_layer_once(3, engine_layer_previewed(3));
}

static const frame_input input_b[MIXER_FADERS] = {input_layer1, input_layer2, input_layer3};

void frame_fader_run(int32_t n, frame_input a, uint32_t** result)
{
    if (n < 1 || n > MIXER_FADERS)
        return;
    fader_input_a = a;
    fader_input_b = input_b[n - 1];
    fader_view saved{};
    fader_view_enter(n, &saved);
    const int32_t row = fader_type_find(frame_fader_type(n));
    if (row >= 0) {
        fader_ctx ctx{};
        ctx.position = frame_fader_level(n);
        snprintf(ctx.param, sizeof ctx.param, "%s", frame_fader_param(n));
        ctx.blend_slot = n == 3 ? 2 : 1;
        engine_layer_mouse(&mod_input, fader_views[n - 1]);
        input_a_taken = false;
        fader_types[row].proc(FADER_CMD_BLEND, &ctx);
    }
    // A type that never took input A (or no type) leaves fader 1's mix as
    // input A's picture.
    if (first_result_pending)
        input_first_result();
    if (glgpu)
        compositor_gl_apply((uint8_t)n, engine_time_ms, *result, 0);
    if (n != 1)
        fader_view_leave(&saved);
}

// Layers the previews show that no fader asked for. With render workers only
// layer 0 can be missing from its layer frame.
static void preview_step()
{
    uint8_t* done = mixer_state.layer_rendered;
    if (engine_preview_mix() == 2)
        frame_copy(hold_frame, cur_frame);
    if (engine_layer_previewed(0) && !done[0]) {
        if (with_workers())
            mod_layer_render(0, &layer_frames[0]);
        else
            render_into_layer_frame(0);
        done[0] = 1;
    }
    if (with_workers())
        return;
    for (int32_t layer = 1; layer < MIXER_LAYERS; layer++) {
        if (engine_layer_previewed(layer) && !done[layer]) {
            render_into_layer_frame(layer);
            done[layer] = 1;
        }
    }
}

// The master channel's effects on the whole mix.
static void master_posteffects()
{
    module_ctx ctx{};
    ctx.plusfx_channel = -1;
    ctx.target = &cur_frame;
    mod_pfx_call(MOD_SLOT_MASTER, MOD_CMD_RENDER, &ctx);
}

void frame_crossfaders()
{
    const int32_t l2 = frame_fader_level(2), l3 = frame_fader_level(3);
    // At 255 fader 2 shows layer 2 alone: fader 1's mix is needed only for
    // its preview.
    const bool mix1_previewed = engine_preview_mix() == 1;
    if (l2 != 255 || mix1_previewed) {
        frame_fader_run(1, input_layer0_in_mix, &cur_frame);
        if (mix1_previewed)
            frame_copy(hold_frame, cur_frame);
    }
    if (l2 != 0 && l3 != 255) {
        if (l2 != 255) {
            mem_swap_ptr(&cur_frame, &layer_frames[0]);
            first_result_pending = true;
        }
        frame_fader_run(2, input_first_result, &cur_frame);
    }
    preview_step();
    if (l3 != 0 && !master_last)
        frame_fader_run(3, input_mix_as_is, &cur_frame);
    render_ring_store(RENDER_RING_AT_MIXER, cur_frame);
    if (!master_with_fx)
        master_posteffects();
}
