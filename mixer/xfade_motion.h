// The "motion" transition's buffer: the live output recorded in the first
// half of the transition, played back in reverse order in the second.
#pragma once
#include <cstdint>

#define XFADE_MOTION_FRAMES_MAX 70

extern int32_t xfade_motion_max;      // frames the buffer holds, 1..70
extern uint32_t* xfade_motion_frames[XFADE_MOTION_FRAMES_MAX];
extern int32_t xfade_motion_times[XFADE_MOTION_FRAMES_MAX];   // elapsed ms of each recording
extern int32_t xfade_motion_count;    // frames recorded in this transition

// Reads "preset_xfmotion_frames" and allocates the buffer's frames at the
// render size, giving back those of an earlier start.
void xfade_motion_init();
