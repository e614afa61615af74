/*
 * Applies the source named by a link byte to one parameter or to a point. Generator links return
 * the offset value and leave the stored parameter alone, while touchpad links are handed the
 * parameter itself.
 */
#include "posteffects/pfx_link.h"

#include "app/engine_numeric.h"
#include "control/midi_touchpad.h"

int32_t pfx_gen_link(pfx_record* rec, int32_t channel, int32_t* param, uint8_t link, int32_t lo, int32_t hi,
                     int32_t wrap)
{
    int32_t stored = *param;
    if (link == PFX_LINK_OFF)
        return stored;
    if (link == PFX_LINK_TOUCH_X || link == PFX_LINK_TOUCH_Y) {
        midi_touchpad_param(channel, param, link, lo, hi);
        // The result is the value read before the touchpad call, so a change made there shows from
        // the next call.
        return stored;
    }
    if (link >= PFX_LINK_GEN1 && link <= PFX_LINK_GEN6)
        return engine_gen_offset(stored, &rec->gens[link - 1], lo, hi, wrap);
    // A point link has no single generator to add.
    return engine_clamp(stored, lo, hi);
}

void pfx_gen_link_point(const pfx_record* rec, int32_t channel, int32_t* x, int32_t* y, uint8_t link, int32_t lo,
                        int32_t hi)
{
    switch (link) {
    case PFX_LINK_PAIR12:
    case PFX_LINK_PAIR34:
    case PFX_LINK_PAIR56:
    case PFX_LINK_TOUCH:
        engine_move_point(link, x, y, rec, lo, hi, channel);
        break;
    default:
        break;
    }
}
