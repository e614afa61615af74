// The folder and frame-recording settings, read once by the replay set-up.
// The frame-recording switch itself is the engine's `frame_record` ("saveavi").
#pragma once
#include <cstdint>

#define REC_DIR_SIZE 256
// Where the frame sits in a 720-pixel-wide PAL picture when no key places it.
#define REC_PAL_OFFSET_DEFAULT (48 * 720 + 40)

struct rec_saveavi_rec {
    uint8_t nosplit;        // "saveavi_nosplit"
    uint8_t pal;            // "saveavi_pal"
    uint8_t wide;           // "saveavi_16:9"
    int32_t pal_offset;     // y * 720 + x in the PAL picture
    int32_t crop_x, crop_y; // the recorded window
    int32_t crop_w, crop_h;
    int32_t crop_offset;    // crop_x + crop_y * width, 0 for the whole frame
    char drive;             // drive letter of avi_dir
    char avi_dir[REC_DIR_SIZE];   // ends in a backslash
    char snap_dir[REC_DIR_SIZE];
    char state_dir[REC_DIR_SIZE];
};

extern rec_saveavi_rec rec_saveavi;

// Reads the folder and recording keys for the current render size; sets
// `frame_record` when "saveavi" is present.
void rec_settings_read();
