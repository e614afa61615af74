// Generator links: what modulates a linked parameter of a channel.
#pragma once
#include <cstdint>

#include "posteffects/pfx_record.h"

enum pfx_link_value : uint8_t {
    PFX_LINK_OFF = 0,        // the stored value
    PFX_LINK_GEN1 = 1,       // 1..6: the channel's generator of that number
    PFX_LINK_GEN6 = 6,
    PFX_LINK_PAIR12 = 12,    // a point: generators 1 and 2, 3 and 4, 5 and 6
    PFX_LINK_PAIR34 = 34,
    PFX_LINK_PAIR56 = 56,
    PFX_LINK_TOUCH = 75,     // a point: the MIDI touchpad, both axes
    PFX_LINK_TOUCH_X = 76,   // the MIDI touchpad's x or y axis
    PFX_LINK_TOUCH_Y = 77,
};

// The value a single linked parameter (*param, range lo..hi) takes this frame.
// Generator links add the generator's output (wrapped with wrap set, else
// clamped) and leave *param alone. Touchpad axis links store the pad's value
// into *param when the pad drives this channel and give the value read before,
// so the pad counts from the next frame. A point link or an unknown value on
// a single parameter gives the stored value clamped to lo..hi.
int32_t pfx_gen_link(pfx_record* rec, int32_t channel, int32_t* param, uint8_t link, int32_t lo, int32_t hi,
                     int32_t wrap);

// Moves a point (x, y) in place by a point link (12, 34, 56 or 75), each
// coordinate wrapped into lo..hi; other links leave it.
void pfx_gen_link_point(const pfx_record* rec, int32_t channel, int32_t* x, int32_t* y, uint8_t link, int32_t lo,
                        int32_t hi);
