// The engine's buffers and tables, and the channels' scratch frames.
#include "posteffects/pfx_buffers.h"

#include "app/mem.h"

uint32_t* pfx_shot_frames[PFX_CHANNELS];
int32_t* pfx_zoom_maps[PFX_CHANNELS];
uint32_t* pfx_feedback_frames[PFX_CHANNELS];
uint32_t* pfx_merge_frames[PFX_CHANNELS];
uint8_t* pfx_emboss_lut[PFX_CHANNELS];
// Channel c owns entries 2c and 2c + 1, so channel 1 has 2 and 3; code that moves a channel's
// frames must move both.
uint32_t* pfx_gapper_frames[2 * PFX_CHANNELS];
uint8_t* pfx_snap_maps[PFX_CHANNELS];
int32_t* pfx_offset_maps[PFX_CHANNELS];
int32_t* pfx_twirl_maps[PFX_CHANNELS];
int32_t* pfx_lens_maps[PFX_CHANNELS];
uint32_t* pfx_lens_windows[PFX_CHANNELS];
int32_t pfx_lens_built[PFX_CHANNELS];
int32_t pfx_twirl_built[PFX_CHANNELS];

// Entry n is n / 3, filled at start-up. The sum of three bytes is at most 765, inside the 768
// entries.
uint8_t pfx_div3[768];
int32_t* pfx_row_offsets;
pfx_offset_pair pfx_offset_pairs[PFX_OFFSET_PAIRS_MAX];
int32_t pfx_offset_count;
int32_t pfx_picture_list[PFX_PICTURE_LIST_MAX];
int32_t pfx_picture_count;
int32_t pfx_lens_level = PFX_LEVEL_START;
int32_t pfx_twirl_level = PFX_LEVEL_START;
uint8_t pfx_gens_all;

// The second scratch frames are the engine's per-channel temporary frames.
uint32_t** pfx_scratch(int32_t channel)
{
    return &fx_frames[channel];
}

// Gives the address of the channel's slot, not the frame, so a caller can exchange pointers; the
// channel is not checked.
uint32_t** pfx_scratch2(int32_t channel)
{
    return &tmp_frames[channel];
}
