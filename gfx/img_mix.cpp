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
    // memcpy must not be given overlapping buffers, so a frame copied onto itself is skipped.
    if (to != from)
        memcpy(to, from, 4 * (size_t)frame_width * (size_t)frame_height);
}

uint32_t* img_mix_step(int slot, uint32_t* dst, const uint32_t* oth, uint32_t* work, int level, uint8_t type,
                       int upper)
{
    switch (type) {
    case PFX_MIX_CROSS:
        pix_blend(dst, oth, level, -1);
        break;
    case PFX_MIX_LUMAKEY:
        // The blend below works through this slot's tables, so this call has to come first.
        fader_lumakey_tables(slot, 0);
        pix_blend_lumakey(slot, dst, oth, level, -1);
        break;
    case PFX_MIX_LUMASHADE:
        fader_lumashade(slot, dst, oth, level);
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
        if (!work)
            return nullptr;
        // The displacement grows with the level up to `upper`, then shrinks again while the blend
        // toward oth takes over: with upper 127, level 100 displaces by 100, level 200 displaces
        // by 55 and blends at 144, and level 255 displaces by 0 and blends at 254.
        if (level < upper) {
            pix_displace(work, dst, oth, level);
        } else {
            pix_displace(work, dst, oth, 255 - level);
            // Factors of 0 and below (levels 127 and 128) blend nothing.
            if (level > 128)
                pix_blend(work, oth, 2 * level - 256, -1);
        }
        return work;
    case PFX_MIX_LUMACUT:
        fader_lumacut(dst, oth, level);
        break;
    case PFX_MIX_LUMACUTINV:
        fader_lumacut_inv(dst, oth, 255 - level);
        break;
    // PFX_MIX_ALFA also ends here, with dst untouched.
    default:
        break;
    }
    return dst;
}

void img_mix_frames(uint32_t** a, uint32_t** b, int level, uint8_t type, uint8_t dir)
{
    if (!a || !b || !*a || !*b || frame_width <= 0 || frame_height <= 0)
        return;
    // Clamping comes before the reversal below, so 255 - level stays within 0..255 too.
    level = std::clamp(level, 0, 255);
    uint32_t* dst = *a;
    uint32_t* oth = *b;
    if (dir) {
        std::swap(dst, oth);
        if (type != PFX_MIX_LUMASHADE)
            level = 255 - level;
    }
    // The offset type builds its result in channel 0's scratch frame.
    uint32_t* result = img_mix_step(0, dst, oth, fx_frames[0], level, type, 127);
    // Null comes back only for the offset type when channel 0 has no scratch frame; *a is then
    // left as it was.
    if (!result)
        return;
    // The pointers themselves stay put, so a result lying in the scratch frame or in *b has to be
    // copied into *a.
    if (result != dst)
        copy_frame(*a, result);
    else if (dir)
        copy_frame(*a, *b);
}
