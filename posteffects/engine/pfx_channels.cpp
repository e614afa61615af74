/*
 * Keeps the per-channel buffers in step with the records when the host copies, exchanges or rolls
 * them. A copy duplicates the pixels of the kept frames, while an exchange or a roll moves only
 * pointers. After a copy or a roll the record is also marked so that maps built from a level, such
 * as zoom's, are built again. An exchange sets no such mark, because it swaps the zoom, emboss and
 * offset tables themselves.
 */
#include "posteffects/engine/pfx_channels.h"

#include <cstring>
#include <utility>

#include "app/engine_state.h"
#include "posteffects/pfx_buffers.h"

void pfx_record_rebuild(pfx_record* rec)
{
    // The zoom effect compares its clamped size, which is never negative, with this value, so -1
    // cannot match and the next table-based zoom rebuilds its map.
    rec->zoom_built_size = -1;
    rec->emboss_built_level = -1;
    rec->emboss_built_x = -1;
    rec->emboss_built_y = -1;
    rec->offset_built_level = -1;
    rec->offset_built_map = -1;
}

static int channel_ok(int32_t channel)
{
    return channel >= 0 && channel < PFX_CHANNELS;
}

static void copy_frame(uint32_t* dst, const uint32_t* src)
{
    if (dst && src && dst != src)
        memcpy(dst, src, engine_frame_pixels() * 4);
}

void pfx_channel_copied(module_ctx* ctx)
{
    const int32_t to = ctx->slot, from = ctx->copy_from;
    pfx_record* r = (pfx_record*)ctx->instance;
    if (channel_ok(from) && from != to) {
        if (r->screenshot_held)
            copy_frame(pfx_shot_frames[to], pfx_shot_frames[from]);
        if (r->feedback)
            copy_frame(pfx_feedback_frames[to], pfx_feedback_frames[from]);
        if (r->merge)
            copy_frame(pfx_merge_frames[to], pfx_merge_frames[from]);
        if (r->gapper) {
            copy_frame(pfx_gapper_frames[2 * to], pfx_gapper_frames[2 * from]);
            copy_frame(pfx_gapper_frames[2 * to + 1], pfx_gapper_frames[2 * from + 1]);
        }
    }
    pfx_record_rebuild(r);
}

void pfx_channels_exchange(int32_t a, int32_t b)
{
    if (!channel_ok(a) || !channel_ok(b) || a == b)
        return;
    std::swap(pfx_shot_frames[a], pfx_shot_frames[b]);
    std::swap(pfx_feedback_frames[a], pfx_feedback_frames[b]);
    std::swap(pfx_merge_frames[a], pfx_merge_frames[b]);
    std::swap(pfx_zoom_maps[a], pfx_zoom_maps[b]);
    std::swap(pfx_emboss_lut[a], pfx_emboss_lut[b]);
    std::swap(pfx_gapper_frames[2 * a], pfx_gapper_frames[2 * b]);
    std::swap(pfx_gapper_frames[2 * a + 1], pfx_gapper_frames[2 * b + 1]);
    std::swap(pfx_offset_maps[a], pfx_offset_maps[b]);
}

// Entry c moves to c + 1 and the last of the n rolled channels to 0, as the
// host rolls the records (n = 4 with the master, else 3).
template <class T>
static void roll_entries(T** entries, int32_t n)
{
    // With n = 3, A B C D becomes C A B D. Going down from the end moves each entry before it is
    // overwritten.
    T* last = entries[n - 1];
    for (int32_t c = n - 1; c > 0; c--)
        entries[c] = entries[c - 1];
    entries[0] = last;
}

void pfx_channel_rolled(module_ctx* ctx)
{
    pfx_record_rebuild((pfx_record*)ctx->instance);
    // The pointer arrays serve all channels, so they roll once, in channel 0's call; rolling them
    // in every call would shift them several places.
    if (ctx->slot != 0)
        return;
    const int32_t n = ctx->roll_master ? PFX_CHANNELS : PFX_CHANNELS - 1;
    roll_entries(pfx_shot_frames, n);
    roll_entries(pfx_feedback_frames, n);
    roll_entries(pfx_merge_frames, n);
    // The gapper's two frames of a channel move as one pair.
    uint32_t* even[PFX_CHANNELS];
    uint32_t* odd[PFX_CHANNELS];
    for (int32_t c = 0; c < PFX_CHANNELS; c++) {
        even[c] = pfx_gapper_frames[2 * c];
        odd[c] = pfx_gapper_frames[2 * c + 1];
    }
    roll_entries(even, n);
    roll_entries(odd, n);
    for (int32_t c = 0; c < PFX_CHANNELS; c++) {
        pfx_gapper_frames[2 * c] = even[c];
        pfx_gapper_frames[2 * c + 1] = odd[c];
    }
}
