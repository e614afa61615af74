// Frame mixing by mix type, in either direction.
#include <algorithm>
#include <cstring>
#include <utility>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/img_mix.h"
#include "gfx/pix_ops.h"
#include "mixer/fader_luma.h"

static void copy_frame(uint32_t* to, const uint32_t* from)
{
    if (to != from)
        memcpy(to, from, 4 * (size_t)frame_width * (size_t)frame_height);
}

// The offset type: dst displaced by the other frame as map, then blended
// toward it in the upper half, built in channel 0's scratch frame and copied
// into `result`.
static void mix_offset(uint32_t* result, uint32_t* dst, uint32_t* oth, int level)
{
    uint32_t* s = fx_frames[0];
    if (!s)
        return;
    if (level < 127) {
        pix_displace(s, dst, oth, level);
    } else {
        pix_displace(s, dst, oth, 255 - level);
        // Level 127 would ask for the factor -2: no blend there, as with 0.
        if (level > 127)
            pix_blend(s, oth, 2 * level - 256, -1);
    }
    copy_frame(result, s);
}

void img_mix_frames(uint32_t** a, uint32_t** b, int level, uint8_t type, uint8_t dir)
{
    if (!a || !b || !*a || !*b || frame_width <= 0 || frame_height <= 0)
        return;
    level = std::clamp(level, 0, 255);
    uint32_t* dst = *a;
    uint32_t* oth = *b;
    if (dir) {
        std::swap(dst, oth);
        if (type != PFX_MIX_LUMASHADE)
            level = 255 - level;
    }
    switch (type) {
    case PFX_MIX_CROSS:
        pix_blend(dst, oth, level, -1);
        break;
    case PFX_MIX_LUMAKEY:
        fader_lumakey_tables(0, 0);
        pix_blend_lumakey(0, dst, oth, level, -1);
        break;
    case PFX_MIX_LUMASHADE:
        fader_lumashade(0, dst, oth, level);
        break;
    case PFX_MIX_COLORIZE:
        pix_mul_mix(dst, oth, level);
        break;
    case PFX_MIX_ADD:
        pix_add_fold_mix(dst, oth, level, -1);
        break;
    case PFX_MIX_ADDSATUR:
        pix_add_mix(dst, oth, level, -1);
        break;
    case PFX_MIX_DIF:
        pix_sub_fold_mix(dst, oth, level);
        break;
    case PFX_MIX_OFFSET:
        mix_offset(*a, dst, oth, level);
        return;
    case PFX_MIX_LUMACUT:
        fader_lumacut(dst, oth, level);
        break;
    case PFX_MIX_LUMACUTINV:
        fader_lumacut_inv(dst, oth, 255 - level);
        break;
    default:
        break;
    }
    if (dir)
        copy_frame(*a, *b);
}
