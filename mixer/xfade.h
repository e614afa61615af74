// Preset transitions: for a while after a scene change the output shows the
// last picture before the change turning into the live output, drawn by one
// of seven transition types.
//
// Frames: the snapshot (trans_from_frame, the old picture), the work frame
// (trans_out_frame, where a step draws) and the output frame. After each step
// the work frame and the output frame exchange roles, so the step's picture
// is the output and the live composite becomes the next step's work frame.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

enum xfade_run_state : uint8_t {
    XFADE_IDLE = 0,
    XFADE_START = 1,    // requested: starts after this frame's compositing
    XFADE_RUN = 2,
    XFADE_QUEUED = 3,   // requested by the launch pad's automatic play
};

// The rows of the table, in the order of the fade-type words
// "cross|adds|blow|stripe_shift|block_move|motion|adds_blur".
enum xfade_type_index : uint8_t {
    XFADE_CROSS = 0,
    XFADE_ADDS = 1,
    XFADE_BLOW = 2,
    XFADE_STRIPE_SHIFT = 3,
    XFADE_BLOCK_MOVE = 4,
    XFADE_MOTION = 5,
    XFADE_ADDS_BLUR = 6,
    XFADE_TYPES = 7,
};

// A step draws into dest from the old picture (which "adds_blur" changes) and
// the live output `to`, at elapsed ms (0 <= elapsed < duration).
typedef void (*xfade_step_fn)(uint32_t* dest, uint32_t* from, const uint32_t* to, int32_t elapsed,
                              int32_t duration, int32_t param);

// A row of the transition table.
struct xfade_desc {
    const char* name;                   // the fade-type word; null ends the table
    void (*start)(uint32_t* from);      // once at the start, with the old picture; may be null
    uint32_t snapshot;                  // low byte non-zero: the transition needs the old picture
    xfade_step_fn step;
    int32_t (*parser)(const char* text);   // the parameter from its text; null: its decimal value
};

// The table (tests may put operations of their own into a row).
extern xfade_desc xfade_types[XFADE_TYPES + 1];

// The one transition of the process.
struct xfade_run_rec {
    uint8_t state;        // xfade_run_state
    uint8_t type;         // row of xfade_types
    int32_t param;
    int32_t duration;     // ms
    int32_t start_time;   // engine time at the start, ms
};

extern xfade_run_rec xfade_run;

// Prepares the transitions that keep state from start to end (from mixer_init):
// the "blow" mesh and the "motion" frames ("preset_xfmotion_frames", 1..70).
void xfade_init();
// Requests transition `type` (restarting a running one) with state XFADE_START
// or XFADE_QUEUED; a type outside the table is ignored. Returns 1 when taken.
int32_t xfade_request(int32_t type, int32_t duration, int32_t param, uint8_t state);
// The script word "fx_scene_fade": the duration (a number or a $define), the
// transition's name and its parameter text, comma-separated.
void fx_scene_fade(const char* text);
// At the start of a frame: the last output frame becomes the old picture of a
// requested transition that needs one, and a queued request is taken.
void xfade_frame_snapshot();
// After the output frame is composed: starts a requested transition and makes
// the running transition's step, whose picture becomes the output frame.
void xfade_frame_step();

// The steps and start operations of the table's rows.
void xfade_cross_step(uint32_t* dest, uint32_t* from, const uint32_t* to, int32_t e, int32_t d, int32_t param);
void xfade_adds_step(uint32_t* dest, uint32_t* from, const uint32_t* to, int32_t e, int32_t d, int32_t param);
void xfade_adds_blur_step(uint32_t* dest, uint32_t* from, const uint32_t* to, int32_t e, int32_t d,
                          int32_t param);
int32_t xfade_stripe_shift_param(const char* text);
void xfade_stripe_shift_start(uint32_t* from);
void xfade_stripe_shift_step(uint32_t* dest, uint32_t* from, const uint32_t* to, int32_t e, int32_t d,
                             int32_t param);
void xfade_block_move_start(uint32_t* from);
void xfade_block_move_step(uint32_t* dest, uint32_t* from, const uint32_t* to, int32_t e, int32_t d,
                           int32_t param);
void xfade_blow_start(uint32_t* from);
void xfade_blow_step(uint32_t* dest, uint32_t* from, const uint32_t* to, int32_t e, int32_t d, int32_t param);
void xfade_motion_start(uint32_t* from);
void xfade_motion_step(uint32_t* dest, uint32_t* from, const uint32_t* to, int32_t e, int32_t d, int32_t param);
// Gives the beat clock back the tempo "motion" slowed, when it still holds it.
void xfade_motion_end();

// The level of a step: e x 255 / d, 0..255.
int32_t xfade_level(int32_t e, int32_t d);
// A render-size frame seen as a 32-bit picture (the pixels stay the frame's).
picture xfade_picture(uint32_t* frame);
