// The MIDI encoders of a channel (command 3, controller events): encoders 8
// to 4 of the channel's bank, each changing the parameter its held modifier
// keys choose, and the contour step from its own controller.
#include <algorithm>

#include "control/midi_map.h"
#include "posteffects/engine/pfx_lines.h"

// Stride of the knob arrays: channel 1 starts at index 8.
#define ENCODERS_PER_BANK 8

// value + d brought into lo..hi.
static void add(int32_t* value, int64_t d, int32_t lo, int32_t hi)
{
    *value = (int32_t)std::clamp((int64_t)*value + d, (int64_t)lo, (int64_t)hi);
}

// Free to leave the frame: kept within 32 bits only.
static void add_free(int32_t* value, int64_t d)
{
    // The sum is made in 64 bits before clamping, so a step past INT32_MAX stops there instead of
    // overflowing. The shift effect later wraps the position into the frame.
    add(value, d, INT32_MIN, INT32_MAX);
}

// The held modifiers, as the rules below name them.
struct held {
    // pfx_encoders fills this by position, so the order here must match its initializer.
    bool rc, lc, ctrl, alt, la, ra, shift;
};

// Component i of the threshold's low colour (with shift) or high colour.
static void colour(pfx_record* r, const held& h, int32_t i, int32_t d)
{
    add(h.shift ? &r->low_color[i] : &r->high_color[i], 16 * d, 0, 255);
}

static void encoder_8(pfx_record* r, const held& h, int32_t d, int32_t d4)
{
    // The first matching rule wins, so the order matters: right Ctrl with shift can also satisfy
    // the sphere rule below, yet moves the contour step. The other encoders work the same way.
    if (h.rc && h.shift && !h.alt)
        add(&r->countour_step, d, 16, 255);
    else if (h.la && !h.ctrl)
        colour(r, h, 2, d);
    else if (h.shift && !h.ctrl && !h.alt)
        add(&r->_3dsphere_size, d4, 0, 255);
    else if (h.rc && !h.shift && !h.alt)
        add(&r->blue_level, 4 * d, 0, 255);
    else
        add(&r->zoom_size, d, 0, 640);
}

static void encoder_7(pfx_record* r, const held& h, int32_t d, int32_t d4)
{
    if (h.rc && h.shift && !h.alt)
        add(&r->luma_pixel_size, 2 * d, 0, 127);
    else if (h.la && !h.ctrl)
        colour(r, h, 1, d);
    else if (h.rc && !h.shift && !h.alt)
        add(&r->green_level, 4 * d, 0, 255);
    else if (h.shift && !h.ctrl && !h.alt)
        add(&r->vertical3d_size, d4, 0, 255);
    else
        add(&r->mosaic_size, d4, 0, INT32_MAX);
}

static void encoder_6(pfx_record* r, const held& h, int32_t d, int32_t d4)
{
    // Both vertical parameters of this encoder take -d4, so a positive turn lowers shift_y and
    // pos_y.
    if (h.rc && h.shift && !h.alt)
        add(&r->pixelate_interpol_size, 2 * d, 0, 255);
    else if (h.shift && !h.ctrl && !h.alt)
        add(&r->shift_y, -d4, -64, 64);
    else if (h.la && !h.ctrl)
        colour(r, h, 0, d);
    else if (h.rc)
        add(&r->red_level, 4 * d, 0, 255);
    else
        add_free(&r->pos_y, -d4);
}

static void encoder_5(pfx_record* r, const held& h, int32_t d, int32_t d4)
{
    // No alt test here: right Ctrl without shift moves the saturation even while alt is held.
    if (h.rc && !h.shift)
        add(&r->saturation_level, 2 * d, 0, 127);
    else if (h.rc && h.shift && !h.alt)
        add(&r->luma_blur_size, d, 0, 127);
    else if (h.shift)
        add(&r->shift_x, d4, -64, 64);
    else if (h.ra)
        add(&r->gausian_size, d, 0, 239);
    else
        add_free(&r->pos_x, d4);
}

static void encoder_4(pfx_record* r, const held& h, int32_t d, int32_t d4)
{
    if (h.rc && h.shift && !h.alt) {
        add(&r->emboss_blur_size, d, 0, 255);
    } else if (h.rc) {
        // Round the hue circle: 384 steps.
        r->hue_level = (int32_t)(((int64_t)r->hue_level + 4 * d) % 384);
        // The remainder keeps the sign of the dividend, so it can be negative: hue 2 with d = -3
        // gives -10, and adding 384 makes it 374. The level thus stays in 0..383.
        if (r->hue_level < 0)
            r->hue_level += 384;
    } else if (h.shift) {
        // Each of the three effects that is on moves. The keys that toggle one of them clear the
        // other two, so normally a single level changes.
        if (r->trashhold)
            add(&r->trashhold_level, d4, 0, 255);
        if (r->posterize)
            add(&r->posterize_level, d4, 2, 255);
        if (r->dither)
            add(&r->dither_level, d4, 0, 128);
    } else {
        add(&r->feedback_level, 2 * d, 0, 255);
    }
}

void pfx_encoders(int32_t channel, pfx_record* r, const mod_env* e)
{
    static void (*const encoders[])(pfx_record*, const held&, int32_t, int32_t) = {encoder_8, encoder_7, encoder_6,
                                                                                    encoder_5, encoder_4};
    const held h = {e->ctrl_right != 0, e->ctrl_left != 0, e->ctrl != 0, e->alt != 0,
                    e->alt_left != 0,   e->alt_right != 0, e->shift != 0};
    if (channel >= 0 && channel < PFX_CHANNELS)
        for (int32_t k = 0; k < 5; k++) {
            // For channel 1 this runs from 15 (encoder 8) down to 11 (encoder 4); encoders 3 to 1
            // of a bank are not read here. The channel test above keeps the index from going
            // negative.
            const int32_t i = channel * ENCODERS_PER_BANK + 7 - k;   // encoder 8 - k
            if (!e->knob_changed[i])
                continue;
            const int32_t d = e->knob_delta[i];
            // Left Ctrl makes the fine step coarse: d = 2 passes d4 = 8. Rules that use d ignore
            // it.
            encoders[k](r, h, d, h.lc ? 4 * d : d);
        }
    // Outside the channel test and free of modifiers. The floor of 16 matches the lower limit
    // encoder 8 uses.
    if (midi_map_changed("midi_posteffects_outline"))
        r->countour_step = std::max(midi_map_value("midi_posteffects_outline"), 16);
}
