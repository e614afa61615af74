// The map fader types: input B comes in over input A in the order a fader
// map gives, light map values first. "map" switches whole pixels and can
// outline the moving edge, "mapalfa" fades each pixel in over a band of map
// values, "mapalfarot" over a band mirrored about the middle greys. The
// served fader's rotation shifts which map values count as light. The first
// crossfader can take the third layer's brightness as its map.
#include <algorithm>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/pix_ops.h"
#include "mixer/fader_maps.h"
#include "mixer/faders/fader_blend.h"
#include "modules/mod_slot.h"

uint8_t map_select[MAP_SELECT_ROWS][256];

enum third_layer {
    THIRD_AS_IS,       // its second-set frame as the workers left it
    THIRD_RENDERED,    // rendered now into its first-set frame
    THIRD_WORKERS,     // its first-set frame as the workers filled it, else rendered now
};

static int32_t rotation()
{
    return mixer_state.fader.rotate_pos & 0xFF;
}

// Renders layer 2 into its first-set frame as the compositor renders a layer
// into its frame: the mix frame pointer names that frame meanwhile.
static void third_layer_render()
{
    mem_swap_ptr(&cur_frame, &layer_frames[2]);
    mod_layer_render(2, &cur_frame);
    mixer_state.layer_rendered[2] = 1;
    mem_swap_ptr(&cur_frame, &layer_frames[2]);
}

// The map of the blend: the served fader's loaded map, or with "fader_map_3rd"
// the third layer's luminance made into channel 0's scratch frame. Null when
// there is none, or when the scratch frame is one of the inputs.
static const uint8_t* map_of(const uint32_t* a, const uint32_t* b, third_layer third)
{
    if (!mixer_state.fader_map_3rd) {
        const fader_map_entry* e = fader_map_get(mixer_state.fader_map);
        return e ? pic_px8(&e->map) : nullptr;
    }
    uint32_t* scratch = fx_frames[0];
    if (!scratch || scratch == a || scratch == b)
        return nullptr;
    if (third == THIRD_RENDERED || (third == THIRD_WORKERS && !render_cores))
        third_layer_render();
    const uint32_t* layer = layer_frames[third == THIRD_AS_IS ? LAYER_FRAME_SECOND + 2 : 2];
    if (!layer)
        return nullptr;
    pix_luma8((uint8_t*)scratch, layer);
    return (const uint8_t*)scratch;
}

// Map value v is selected when (v - r) mod 256 >= 255 - p; the outline marks
// the interior pixels with a selected neighbour, then every selected pixel
// takes input B's.
void fader_map_proc(uint8_t cmd, fader_ctx* ctx)
{
    if (!fader_no_param(cmd, ctx))
        return;
    const int32_t p = fader_position(ctx);
    uint8_t* row = map_select[fader_blend_slot(ctx)];
    for (int32_t v = 0; v < 256; v++)
        row[v] = ((v - rotation()) & 0xFF) >= 255 - p;
    uint32_t *a, *b;
    if (!fader_inputs(ctx, &a, &b))
        return;
    const uint8_t* m = map_of(a, b, THIRD_AS_IS);
    if (!m)
        return;
    // All ones for a selected map value: the loops select without branches.
    auto sel = [row](uint8_t v) { return 0u - (uint32_t)row[v]; };
    if (mixer_state.fader.outline && frame_height >= 3) {
        const size_t w = (size_t)frame_width;
        const uint32_t colour = fader_outline_colour();
        for (size_t i = w + 1; i <= (size_t)(frame_height - 1) * w - 2; i++) {
            const uint32_t k = sel(m[i - 1]) | sel(m[i + 1]) | sel(m[i - w]) | sel(m[i + w]);
            a[i] = (colour & k) | (a[i] & ~k);
        }
    }
    const size_t n = engine_frame_pixels();
    for (size_t i = 0; i < n; i++) {
        const uint32_t k = sel(m[i]);
        a[i] = (b[i] & k) | (a[i] & ~k);
    }
}

// The soft types: the row of weights slid by the position (from 128 up every
// weight gains, below it every weight loses), then the ends, then the blend
// of every pixel toward B by its map value's weight.
static void soft(uint8_t cmd, fader_ctx* ctx, bool mirrored)
{
    if (!fader_no_param(cmd, ctx))
        return;
    const int32_t p = fader_position(ctx);
    const int32_t r = rotation();
    uint8_t* row = map_select[fader_blend_slot(ctx)];
    for (int32_t v = 0; v < 256; v++) {
        const int32_t d = (v - r) & 0xFF;
        int32_t e = mirrored ? 2 * (d < 128 ? d : 255 - d) : d;
        e = p < 128 ? std::max(0, e + 2 * p - 255) : std::min(255, e + 2 * p - 256);
        row[v] = (uint8_t)e;
    }
    uint32_t *a, *b;
    if (!fader_inputs(ctx, &a, &b))
        return;
    const uint8_t* m = map_of(a, b, mirrored ? THIRD_WORKERS : THIRD_RENDERED);
    if (m)
        pix_blend_map(a, b, m, row);
}

void fader_mapalfa_proc(uint8_t cmd, fader_ctx* ctx)
{
    soft(cmd, ctx, false);
}

void fader_mapalfarot_proc(uint8_t cmd, fader_ctx* ctx)
{
    soft(cmd, ctx, true);
}
