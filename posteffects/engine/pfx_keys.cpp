// The effect keys of a channel (command 3, key presses): three right-Ctrl
// tables chosen by shift and alt, and the space bar with a Ctrl key.
#include <cstring>

#include "app/engine_state.h"
#include "gui/win_mixer.h"
#include "modules/module.h"
#include "platform/plat_rand.h"
#include "posteffects/engine/pfx_lines.h"
#include "posteffects/kernels/pfx_font.h"
#include "posteffects/pfx_buffers.h"
#include "posteffects/pfx_proc.h"

// Any value other than 0 counts as on and becomes 0, so the result is 0 or 1.
static void toggle(uint8_t* s)
{
    *s = !*s;
}

// The last type goes back to 0: with n = 5, 4 becomes 0. A stored value beyond n - 1 is also
// brought into range by the remainder.
static void cycle(uint8_t* t, int32_t n)
{
    *t = (uint8_t)((*t + 1) % n);
}

// A switch with a type: on with type v; off when already on with v; else
// type v and still on.
static void select_or_toggle(uint8_t* s, uint8_t* t, uint8_t v)
{
    // Pressing the sphere keys 4, 5, 5 in turn gives on with type 0, still on with type 1, then
    // off. Switching off keeps the type.
    if (!*s) {
        *s = 1;
        *t = v;
    } else if (*t == v) {
        *s = 0;
    } else {
        *t = v;
    }
}

// The next or the previous of count entries, round; 0 while there is none.
// From outside the entries the next is the first and the previous the last.
static int32_t step_entry(int32_t current, int32_t count, int32_t dir)
{
    if (count <= 0)
        return 0;
    // Needed when the list has shrunk or the stored index is negative, since the sum below relies
    // on current being inside the entries.
    if (current < 0 || current >= count)
        return dir > 0 ? 0 : count - 1;
    // Adding count keeps the dividend from being negative: entry 0 of 5 with dir -1 gives 4 % 5 =
    // 4.
    return (current + dir + count) % count;
}

// Right Ctrl alone.
static void table_1(module_ctx* ctx, pfx_record* r, uint8_t key)
{
    switch (key) {
    case '0':
        // Lens and twirl share one switch. From twirl this key moves to lens and leaves it on; in
        // lens mode it toggles. The mode is read here, so it must be cleared afterwards.
        r->lens_twirl = r->twirl ? 1 : !r->lens_twirl;
        r->twirl = 0;
        break;
    case '1': case '2': case '3': case '4': case '5':
        // The type changes only while dither is on; key 3 gives type 2.
        if (r->dither)
            r->dither_type = (uint8_t)(key - '1');
        break;
    // These keys set the odd blur sizes, the shift table the even ones; neither switches blur
    // itself on.
    case '6': r->blur_size = 1; break;
    case '7': r->blur_size = 3; break;
    case '8': r->blur_size = 5; break;
    case '9': r->font_face = (uint8_t)step_entry(r->font_face, pfx_font_count, 1); break;
    case 'A':
        // Posterize, threshold and dither exclude one another. The other two are cleared even when
        // this press switches posterize off.
        toggle(&r->posterize);
        r->trashhold = 0;
        r->dither = 0;
        break;
    case 'B': toggle(&r->blur); break;
    case 'C': toggle(&r->vectorize); break;
    case 'D':
        toggle(&r->dither);
        r->posterize = 0;
        r->trashhold = 0;
        break;
    case 'E': r->shift_x = 0; break;
    case 'F': toggle(&r->font); break;
    case 'G': toggle(&r->gray); break;
    case 'H': toggle(&r->flip_hor); break;
    case 'I':
        pfx_defaults(ctx->slot);
        // The defaults are taken from pfx_work. When the record is pfx_work itself they are
        // already in place, and memcpy must not be given overlapping blocks.
        if (r != &pfx_work)
            memcpy(r, &pfx_work, sizeof *r);
        break;
    case 'J':
        // The mirror of key 0: from lens it moves to twirl and switches on, in twirl mode it
        // toggles.
        r->lens_twirl = r->twirl == 1 ? !r->lens_twirl : 1;
        r->twirl = 1;
        break;
    case 'K': toggle(&r->mirror_hor_cross); break;
    case 'L': toggle(&r->mirror_ver_cross); break;
    case 'M': toggle(&r->mirror_ver); break;
    case 'N': toggle(&r->mirror_hor); break;
    case 'O': toggle(&r->mosaic816); break;
    case 'P': toggle(&r->mosaic); break;
    case 'Q': r->pos_x = 0; break;
    case 'R': r->shift_y = 0; break;
    case 'S':
        // A held shot is released at once. Otherwise the key just sets a request, which is enough
        // to make the screenshot row active.
        if (r->screenshot_held)
            r->screenshot_held = 0;
        else
            r->screenshot_take = 1;
        break;
    case 'T':
        toggle(&r->trashhold);
        r->posterize = 0;
        r->dither = 0;
        break;
    case 'U': cycle(&r->mosaic816_type, 6); break;
    case 'V': toggle(&r->flip_ver); break;
    case 'W': r->pos_y = 0; break;
    case 'X':
        toggle(&r->zoom2x);
        // The direction follows the switch, so the zoom2x effect steps its phase up to 8 or back
        // to 0, one step per frame. A press in mid-transition turns it round from the current
        // phase.
        r->zoom2x_dir = r->zoom2x;
        break;
    case 'Z': toggle(&r->zoom); break;
    default: break;
    }
}

// Right Ctrl with shift.
static void table_2(pfx_record* r, uint8_t key)
{
    switch (key) {
    // Steps down through the five types, 0 going to 4, as key 2 steps up.
    case '1': r->vertical3d_type = r->vertical3d_type ? (uint8_t)(r->vertical3d_type - 1) : 4; break;
    case '2': cycle(&r->vertical3d_type, 5); break;
    case '3': toggle(&r->vertical3d); break;
    case '4': select_or_toggle(&r->_3dsphere, &r->_3dsphere_type, 0); break;
    case '5': select_or_toggle(&r->_3dsphere, &r->_3dsphere_type, 1); break;
    case '6': r->blur_size = 2; break;
    case '7': r->blur_size = 4; break;
    case '8': r->blur_size = 6; break;
    case 'B': select_or_toggle(&r->emboss, &r->emboss_type, 0); break;
    case 'D': cycle(&r->feedback_fader, 10); break;
    case 'E':
        // Unlike the cycled types this one stops at its ends: E goes no higher than 3 and W no
        // lower than 0.
        if (r->luma_blur_type < 3)
            r->luma_blur_type++;
        break;
    case 'F': toggle(&r->feedback); break;
    case 'G': toggle(&r->gausian); break;
    case 'H': toggle(&r->hue); break;
    case 'J': select_or_toggle(&r->difference, &r->difference_type, 0); break;
    case 'K': select_or_toggle(&r->difference, &r->difference_type, 1); break;
    case 'L': select_or_toggle(&r->difference, &r->difference_type, 2); break;
    case 'M': select_or_toggle(&r->emboss, &r->emboss_type, 2); break;
    case 'N': select_or_toggle(&r->emboss, &r->emboss_type, 1); break;
    case 'O':
    case 'T': toggle(&r->offset); break;
    case 'P': cycle(&r->mosaic_type, 3); break;
    case 'Q': toggle(&r->luma_blur); break;
    case 'R': toggle(&r->pixelate_interpol); break;
    case 'S': toggle(&r->saturation); break;
    // With no offset pairs loaded the index becomes 0.
    case 'U': r->offset_map = step_entry(r->offset_map, pfx_offset_count, 1); break;
    case 'V': toggle(&r->emboss_blur); break;
    case 'W':
        if (r->luma_blur_type > 0)
            r->luma_blur_type--;
        break;
    case 'X':
        // A separate random bit is drawn for each of the four switches, so each has about an even
        // chance to change and a press may change none.
        for (uint8_t* s : {&r->flip_hor, &r->flip_ver, &r->mirror_hor_cross, &r->mirror_ver_cross})
            if (crt_rand() & 1)
                toggle(s);
        break;
    case 'Y': r->offset_map = step_entry(r->offset_map, pfx_offset_count, -1); break;
    default: break;
    }
}

// Alt and right Ctrl, whatever shift says.
static void table_3(pfx_record* r, uint8_t key)
{
    switch (key) {
    case '0': toggle(&r->anaglyph); break;
    case '3': toggle(&r->_3dplane); break;
    case '8': toggle(&r->kaleido); break;
    case '9': cycle(&r->kaleido_type, 2); break;
    case 'A': toggle(&r->gamma); break;
    case 'B': toggle(&r->copper_shade); break;
    case 'C': toggle(&r->copper); break;
    case 'F': toggle(&r->gapper_xfd); break;
    case 'G': toggle(&r->gapper); break;
    case 'H': toggle(&r->histodistort); break;
    case 'J':
        if (r->luma_pixel_type > 0)
            r->luma_pixel_type--;
        break;
    case 'K':
        if (r->luma_pixel_type < 3)
            r->luma_pixel_type++;
        break;
    case 'L': toggle(&r->luma_pixel); break;
    case 'M': toggle(&r->merge); break;
    case 'N': cycle(&r->merge_fader, 10); break;
    case 'O': toggle(&r->countour); break;
    case 'P': cycle(&r->countour_type, 6); break;
    case 'Q': toggle(&r->stretch); break;
    case 'R': toggle(&r->rotate_90); break;
    case 'S':
        // Set, never toggled: a repeated press asks again and does not cancel.
        r->fader_snap = 1;
        if (gui_shown)
            for (int32_t& shown : fader_map_shown)
                shown = -1;
        break;
    case 'T': toggle(&r->rotate_90_left); break;
    case 'U': toggle(&r->modulo); break;
    // The seven types include PFX_COPPER_ALL, which draws nothing, so one step of the round shows
    // no bands.
    case 'V': cycle(&r->copper_type, 7); break;
    case 'W': cycle(&r->stretch_type, 4); break;
    case 'X': toggle(&r->tile); break;
    case 'Y': toggle(&r->rotate_90_zoom); break;
    default: break;
    }
}

static void key_press(module_ctx* ctx, pfx_record* r, const mod_env* e)
{
    // At most one table sees a key. Alt is required to be up for the first two, so right Ctrl with
    // alt goes to the third with or without shift.
    if (e->ctrl_right && !e->shift && !e->alt)
        table_1(ctx, r, e->key);
    else if (e->ctrl_right && e->shift && !e->alt)
        table_2(r, e->key);
    else if (e->ctrl_right && e->alt)
        table_3(r, e->key);
    // Tested apart from the tables, which have no case for space, so it works whatever shift and
    // alt say. With both Ctrl keys held, one press toggles nega and strobo.
    if (e->key == ' ') {
        if (e->ctrl_left)
            toggle(&r->nega);
        if (e->ctrl_right) {
            toggle(&r->strobo);
            // Takes the new state of the switch. The effect table keeps the strobo row active
            // while strobo_fade is not 0, so a fade can go on after switching off.
            r->strobo_fade_up = r->strobo;
        }
    }
}

void posteffects_keys(module_ctx* ctx)
{
    pfx_record* r = (pfx_record*)ctx->instance;
    const mod_env* e = ctx->env;
    // Both pointers are read below, so an event without a record or an environment is dropped
    // here.
    if (!r || !e)
        return;
    // Key presses and controller events exclude each other; other kinds of event change nothing.
    if (e->kind == MOD_EVENT_KEY_DOWN)
        key_press(ctx, r, e);
    else if (e->kind == MOD_EVENT_MIDI_CC)
        pfx_encoders(ctx->slot, r, e);
}
