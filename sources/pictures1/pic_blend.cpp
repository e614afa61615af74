/*
 * Mixes one frame into another at a given level, whole or a run of pixels at a time, and steps the
 * mode and the two picture choices from keys. pic_blend_mix sends the offset mode to its own
 * routine, which overwrites S, and the other modes to img_mix_step. A caller asks
 * pic_blend_in_parts whether a level and mode can go through pic_blend_mix_part, which repeats
 * that test itself.
 */
#include "sources/pictures1/pic_blend.h"

#include <cstring>

#include "app/engine_state.h"
#include "gfx/img_mix.h"
#include "gfx/pix_ops.h"
#include "sources/frame/src_pics.h"

// The luma-key rows the layer slots own.
#define PIC_BLEND_LUMA_ROWS 4

// Mode 7: O displaced by S's own colours, built in S; from the middle level
// on also blended back toward O (127 would blend by -2: no blend there).
static void mix_offset(uint32_t* o, uint32_t* s, int32_t level)
{
    if (level < 127) {
        pix_displace(s, o, s, level);
    } else {
        // Past the middle the displacement shrinks again while the blend toward O grows: level 200
        // displaces by 55 and blends by 144.
        pix_displace(s, o, s, 255 - level);
        if (level > 127)
            pix_blend(s, o, 2 * level - 256, -1);
    }
    memcpy(o, s, engine_frame_pixels() * 4);
}

void pic_blend_mix(int32_t slot, uint32_t* o, uint32_t* s, int32_t level, int32_t mode)
{
    if (level <= 0 || level >= 255 || mode < 0 || mode >= PIC_BLEND_MODES)
        return;
    if (!o || !s || o == s || engine_frame_pixels() == 0)
        return;
    // Other modes still run for a slot without a luma-key row; just the two luma modes are
    // skipped, leaving O as it was.
    bool luma_row = slot >= 0 && slot < PIC_BLEND_LUMA_ROWS;
    if (mode == PFX_MIX_OFFSET)
        mix_offset(o, s, level);
    else if (luma_row || (mode != PFX_MIX_LUMAKEY && mode != PFX_MIX_LUMASHADE))
        img_mix_step(slot, o, s, nullptr, level, (uint8_t)mode, 127);
}

bool pic_blend_in_parts(int32_t level, int32_t mode)
{
    if (level <= 0 || level >= 255)
        return false;
    return mode == PFX_MIX_CROSS || mode == PFX_MIX_ADD || mode == PFX_MIX_ADDSATUR;
}

void pic_blend_mix_part(uint32_t* o, const uint32_t* s, int32_t level, int32_t mode, int count)
{
    if (!pic_blend_in_parts(level, mode) || !o || !s || o == s)
        return;
    // The test above lets three modes through, so the last branch is ADDSATUR; a mode added to
    // pic_blend_in_parts needs its own branch here.
    if (mode == PFX_MIX_CROSS)
        pix_blend(o, s, level, count);
    else if (mode == PFX_MIX_ADD)
        pix_add_fold_mix(o, s, level, count);
    else
        pix_add_mix(o, s, level, count);
}

int32_t pic_blend_next(int32_t mode)
{
    return (int32_t)(((int64_t)mode + 1) % PIC_BLEND_MODES);
}

int32_t pic_blend_prev(int32_t mode)
{
    // Taken in 64 bits so that the lowest int32_t does not overflow; adding 10 then brings the
    // result back into range.
    int64_t m = (int64_t)mode - 1;
    if (m < 0)
        m += PIC_BLEND_MODES;
    return (int32_t)m;
}

int pic_blend_keys(const src_pic_list* list, uint8_t key, int32_t* first, int32_t* second, int32_t* mode)
{
    switch (key) {
    case 'Q':
    case 'W':
        *first = src_pics_step(list, *first, key == 'W' ? 1 : -1, 0);
        return 1;
    case 'A':
    case 'S':
        *second = src_pics_step(list, *second, key == 'S' ? 1 : -1, 0);
        return 1;
    case 'Z':
        *mode = pic_blend_prev(*mode);
        return 1;
    case 'X':
        *mode = pic_blend_next(*mode);
        return 1;
    default:
        return 0;
    }
}
