// Time distortion: every pixel of a frame from a different moment of the
// last 17 frames. The frames pushed go into one ring; an 8-bit map (a fader
// map, or the brightness of the current frame, scaled by the amount) says
// per pixel how far back to look: m >> 4 frames further than one push back,
// blended toward the next newer one by (m & 15) / 16.
//
// The ring, its index, the map and the map cache are one process-wide set
// shared by every caller; calls are serialised by a lock, so sources on
// render workers and the master stage on the engine thread may all call.
#pragma once
#include <cstddef>
#include <cstdint>

#define TDIST_RING_FRAMES 17

// Pushes the frame (render size, 32-bit) into the ring, distorts it in place
// when the amount is not 0, and advances the ring index. *filled is the
// caller's own flag: 0 fills all 17 slots with the frame first and sets it.
// Type 0 distorts as type 1 here.
void mixer_time_distort(uint32_t* frame, int32_t* filled);
// The distortion proper, for a frame just pushed into the slot at the ring
// index (the index not yet advanced).
void mixer_time_distort_apply(int32_t amount, uint32_t* frame);
// The amount of this frame: time_distort, or with time_distort_gen the
// master-chain generator added and held to 0..127.
int32_t mixer_time_distort_amount();
// Ring index 0 and no cached map (mixer start-up).
void mixer_time_distort_reset();
// The ring slot the next push goes into.
int32_t mixer_time_distort_pos();

// The per-pixel pass: out[i] from frames[map[i] >> 4] (and frames[+ 1]) as
// described above; blend 0 takes whole pixels. frames[16] is the current
// frame. The plain loop defines the bytes; the other is the one used.
void mixer_tdist_rows(uint32_t* out, const uint32_t* const frames[TDIST_RING_FRAMES], const uint8_t* map,
                      size_t n, int blend);
void mixer_tdist_rows_ref(uint32_t* out, const uint32_t* const frames[TDIST_RING_FRAMES], const uint8_t* map,
                          size_t n, int blend);
