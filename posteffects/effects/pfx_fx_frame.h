// What the effects' process functions share: the level of a linked field for
// this frame, the switch fades of a combo cross-fade, and the gapper's
// active test.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "posteffects/pfx_record.h"

// The level of the field *level (range lo..hi) of the channel's record for
// this frame: the stored value without a link; a generator link (1..6) adds
// that generator's output, clamped to the range; a touchpad axis link (76,
// 77) stores the pad's value into the field when the pad drives the channel
// and gives the value stored before, so the pad shows from the next frame.
// The field changes only by the touchpad. Other links give the stored value
// brought into the range.
int32_t pfx_fx_level(module_ctx* ctx, int32_t* level, uint8_t link, int32_t lo, int32_t hi);

// The channel's scratch frame (as the variable that holds it) when the
// effect can write it: a record, a frame, a frame size and a scratch frame
// that is not the frame; else null.
uint32_t** pfx_fx_scratch(module_ctx* ctx);

// Switch fades: while a combo cross-fade fades switch s (PFX_XF_...) in or
// out, the effect keeps the unprocessed frame in saved before its work and
// afterwards blends its result back toward it, by the fade level when the
// switch fades out and by 255 minus it when it fades in. Both do nothing
// while the switch is steady or saved is null.
void pfx_switch_fade_keep(const pfx_record* rec, int32_t s, const uint32_t* frame, uint32_t* saved);
void pfx_switch_fade_blend(const pfx_record* rec, int32_t s, uint32_t* frame, const uint32_t* saved);

// The gapper's active test: while the gapper is off its running count takes
// over the stored one.
int32_t pfx_gapper_active(pfx_record* rec);
