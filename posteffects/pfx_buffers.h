// The posteffects engine's buffers: the per-channel frames and maps that the
// effects keep between frames, and the process-wide tables built at start-up
// (read-only afterwards). Every block is W x H of the frame size unless said
// otherwise. A block whose allocation failed stays null and its effect does
// nothing.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "posteffects/pfx_record.h"

#define PFX_LENS_SIDE 440                 // the lens and twirl window
#define PFX_LENS_RADIUS 220
#define PFX_EMBOSS_LUT_BYTES 262144
#define PFX_OFFSET_PAIRS_MAX 32
#define PFX_OFFSET_THUMB_W 32
#define PFX_OFFSET_THUMB_H 24
#define PFX_PICTURE_LIST_MAX 512
#define PFX_LEVEL_START 64                // lens and twirl level at start

// Per channel (the gapper has two frames a channel: 2c and 2c + 1).
extern uint32_t* pfx_shot_frames[PFX_CHANNELS];       // screenshot, also the difference input
extern int32_t* pfx_zoom_maps[PFX_CHANNELS];          // byte offset of each pixel's source
extern uint32_t* pfx_feedback_frames[PFX_CHANNELS];
extern uint32_t* pfx_merge_frames[PFX_CHANNELS];
extern uint8_t* pfx_emboss_lut[PFX_CHANNELS];         // PFX_EMBOSS_LUT_BYTES
extern uint32_t* pfx_gapper_frames[2 * PFX_CHANNELS];
extern uint8_t* pfx_snap_maps[PFX_CHANNELS];           // fader_snap's grey snapshot, one byte a pixel
extern int32_t* pfx_offset_maps[PFX_CHANNELS];        // same form as the zoom map
extern int32_t* pfx_twirl_maps[PFX_CHANNELS];         // PFX_LENS_SIDE squared window indices
extern int32_t* pfx_lens_maps[PFX_CHANNELS];
// The lens and twirl window of each channel (PFX_LENS_SIDE squared pixels),
// and the levels its two maps were last built for.
extern uint32_t* pfx_lens_windows[PFX_CHANNELS];
extern int32_t pfx_lens_built[PFX_CHANNELS];
extern int32_t pfx_twirl_built[PFX_CHANNELS];

// An offset picture pair: two 8-bit W x H pictures (the column and the row
// each pixel is pulled toward), the pipeline window's 32 x 24 thumbnail and
// the full-strength displacement table.
struct pfx_offset_pair {
    picture first;
    picture second;
    picture thumb;
    int32_t* table;
};

extern uint8_t pfx_div3[768];             // n / 3: the mean of a pixel from B + G + R
extern int32_t* pfx_row_offsets;          // H entries: byte offset of each row
extern pfx_offset_pair pfx_offset_pairs[PFX_OFFSET_PAIRS_MAX];
extern int32_t pfx_offset_count;
// Image-cache entries offered to the overlay effect; positions at or beyond
// the count hold 0.
extern int32_t pfx_picture_list[PFX_PICTURE_LIST_MAX];
extern int32_t pfx_picture_count;
// The lens and twirl levels (0..255), shared by the channels: the line
// reader writes them while render workers read them, so both go through
// atomic loads and stores.
extern int32_t pfx_lens_level;
extern int32_t pfx_twirl_level;
// The posteffects window's link selectors offer every link value.
extern uint8_t pfx_gens_all;

// A channel's scratch frame and second scratch frame, as the variables that
// hold them: an effect writes one and exchanges it with the frame it works on.
uint32_t** pfx_scratch(int32_t channel);
uint32_t** pfx_scratch2(int32_t channel);

// Rebuilds the picture list from the image cache: entries 0 to
// min(count, 512) - 1 in order.
void pfx_picture_list_refresh();
