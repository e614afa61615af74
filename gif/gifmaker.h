// The gifmaker tool: records animated GIFs of the output. Its layer shows
// the latest output frame with the selection drawn over it; the operator
// drags the selection (or keeps a fixed-size one), adds frames by hand or on
// a timer, and saves the recording as "zelv-<date>-<time>.gif" in the
// snapshot folder. Every grab goes straight into the recorder.
//
// All commands run on the engine thread; the panel's buttons only set the
// request bytes, which the next render acts on.
#pragma once
#include <cstdint>

#include "modules/module.h"

struct gifmaker_state {
    uint8_t grab_request;    // "add frame": grab at the next render
    uint8_t save_request;    // "save": write the recording at the next render
    uint8_t erase_request;   // "create" / "erase": free the recording at the next render
    int32_t frames;          // frames in the current recording; 0 = none yet
    int32_t sx;              // selection corners in output pixels, both included
    int32_t sy;
    int32_t ex;
    int32_t ey;
    uint8_t dragging;        // the left button is held over the layer
    uint8_t auto_snap;       // grab on the timer
    int32_t snap_fps;        // timer grabs per second, 1..100
    int32_t frame_delay;     // hundredths of a second when snap_delay is 0
    uint8_t snap_delay;      // the delay is 100 / snap_fps
    uint8_t repeat;          // the loop count comes from endless and repeat_count
    int32_t repeat_count;    // 0..65536 (only the low 16 bits are written)
    uint8_t endless;         // loop count 65535
    int32_t grab_left;       // the recording's rectangle, fixed at its first frame
    int32_t grab_top;
    int32_t grab_width;
    int32_t grab_height;
    int32_t last_snap_ms;    // engine time of the last grab (or reset)
    uint8_t fix_dim;         // the selection has the size fix_wid x fix_hei
    int32_t fix_wid;
    int32_t fix_hei;
};

// The tool's static state block (reset writes it; the host copies it into the
// tool slot's instance and back).
extern gifmaker_state gifmaker_block;

void tool_gifmaker_proc(uint8_t cmd, module_ctx* ctx);

// The panel's buttons: 0 "create" and 3 "erase" ask to free the recording,
// 1 "add frame" to grab, 2 "save" to write; other values do nothing.
void gifmaker_button(int32_t index);

// Grabs one frame of the output frame (frame_width x frame_height pixels)
// into the recording, starting one when there is none, through the slot's
// scratch frame.
void gifmaker_grab(int32_t slot, const uint32_t* frame, gifmaker_state* st);

// Builds the tool's two panels (command 11) into the context.
void gifmaker_build_panels(module_ctx* ctx);
