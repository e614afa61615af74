// The colour-key fader type: input B over input A, with the colours of
// colorkey_set transparent. Colours are picked with the mouse on the output:
// left Ctrl+X starts pick mode, a click stores a point, and the next blend
// adds input B's colour there. Left Ctrl+C empties the set, left Ctrl+Z ends
// pick mode. The key ignores the position: it always applies in full.
#include <algorithm>
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "mixer/fader_maps.h"
#include "mixer/faders/fader_blend.h"
#include "mixer/faders/fader_view.h"
#include "modules/osd.h"

int32_t colorkey_pick_x = -1, colorkey_pick_y = -1;
int32_t colorkey_pick_mode;

// The set's entry of a pixel: six bits each of R, G and B.
static inline uint32_t colour_index(uint32_t p)
{
    return (p >> 18 & 0x3F) << 12 | (p >> 10 & 0x3F) << 6 | (p >> 2 & 0x3F);
}

// Input B, delivered into the served fader's layer frame apart from input A
// at every position: while the input operation runs, the mix and output frame
// pointers name that layer frame, so an operation that would leave input B
// where the result is expected leaves it there instead. Null without a frame.
static uint32_t* input_b_apart()
{
    uint32_t* frame = layer_frames[fader_view_fader()];
    if (!frame)
        return nullptr;
    uint32_t* const mix = cur_frame;
    uint32_t* const out = out_frame;
    cur_frame = out_frame = frame;
    uint32_t* b = fader_input_b();
    cur_frame = mix;
    out_frame = out;
    return b;
}

static void key_blend()
{
    uint32_t* a = fader_input_a();
    const uint32_t* b = input_b_apart();
    const uint8_t* set = colorkey_set;
    if (!a || !b || a == b || !set)
        return;
    const int32_t w = frame_width, h = frame_height;
    if (colorkey_pick_x != -1) {
        const int32_t x = std::clamp(colorkey_pick_x, 0, w - 1), y = std::clamp(colorkey_pick_y, 0, h - 1);
        colorkey_set[colour_index(b[(size_t)y * w + x])] = 1;
        colorkey_pick_x = colorkey_pick_y = -1;
    }
    if (mixer_state.fader.outline && h >= 3) {
        const size_t sw = (size_t)w;
        const uint32_t colour = fader_outline_colour();
        auto open = [set](uint32_t p) { return !set[colour_index(p)]; };
        for (size_t i = sw + 1; i <= (size_t)(h - 1) * sw - 2; i++)
            if (open(b[i - 1]) || open(b[i + 1]) || open(b[i - sw]) || open(b[i + sw]))
                a[i] = colour;
    }
    const size_t n = engine_frame_pixels();
    for (size_t i = 0; i < n; i++) {
        const uint32_t k = 0u - (uint32_t)!set[colour_index(b[i])];
        a[i] = (b[i] & k) | (a[i] & ~k);
    }
}

static void pick_mode_set(int32_t on)
{
    colorkey_pick_mode = on;
    osd_pointer_on = (uint8_t)on;
}

static void input(const mod_env* in)
{
    if (!in)
        return;
    if (in->kind == MOD_EVENT_KEY_DOWN && in->ctrl_left) {
        if (in->key == 'C' && colorkey_set) {
            memset(colorkey_set, 0, COLORKEY_SET_BYTES);
        } else if (in->key == 'X') {
            pick_mode_set(1);
        } else if (in->key == 'Z') {
            pick_mode_set(0);
            return;
        }
    }
    if (colorkey_pick_mode == 1 && in->kind == MOD_EVENT_POINTER && in->left) {
        colorkey_pick_x = in->x;
        colorkey_pick_y = in->y;
    }
}

void fader_colorkey_proc(uint8_t cmd, fader_ctx* ctx)
{
    if (cmd == FADER_CMD_BLEND)
        key_blend();
    else if (cmd == FADER_CMD_SELECT)
        ctx->param[0] = 0;
    else if (cmd == FADER_CMD_DESELECT)
        pick_mode_set(0);
    else if (cmd == FADER_CMD_INPUT)
        input(ctx->input);
}
