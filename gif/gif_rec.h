// The animated-GIF recorder: one recording in the whole process, built in
// memory one frame at a time and written out on request.
//
// A recording is a GIF object: a logical screen of the recording's size
// without a global table, one application extension carrying the loop
// count, then per frame a graphic control extension with the frame's delay
// and an image covering the whole screen with its own 256-entry local table,
// chosen from that frame's pixels alone by the box quantizer.
//
// Called only from the gifmaker tool on the engine thread; no lock.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gif/gif_model.h"

struct gif_recorder {
    uint8_t recording;            // 1 exactly while file is set
    gif_file* file;               // the recording, owned here
    gif_palette* fixed_palette;   // given to the screen by the first frame
    int32_t width;
    int32_t height;
    size_t bytes;                 // memory the recording's frames hold
    uint8_t full_logged;          // the memory cap was reported for this recording
};

extern gif_recorder gif_rec;

// The most memory one recording's frames may hold; grabs past it are
// dropped, with one log line per recording.
#define GIF_REC_MAX_BYTES ((size_t)512 << 20)
// Test seam: the cap in force, GIF_REC_MAX_BYTES unless lowered.
extern size_t gif_rec_max_bytes;

// Starts a new recording of width x height frames (a recording in progress
// is freed unwritten) with the loop count's low 16 bits; its object (owned
// by the recorder), or null when it could not be made: there is then no
// recording.
gif_file* gif_rec_start(int32_t width, int32_t height, int32_t loop_count);
// Appends one frame from width x height pixels of the recording's size
// (bytes blue, green, red, alpha; stride width), read only, with a delay in
// hundredths of a second (low 16 bits). The recording's object, or null
// when there is no recording or the frame was dropped (memory cap, failed
// allocation); a dropped frame leaves the recording as it was.
gif_file* gif_rec_add_frame(const uint32_t* pixels, int32_t delay);
// Writes the recording to the path through a temporary, leaving it
// unchanged. 1, or 0 when there is no recording (nothing written) or the
// save failed (any earlier file of that name kept as it was).
int32_t gif_rec_write(const char* path);
// Ends and frees the recording; nothing when there is none.
void gif_rec_free();
// Makes a new fixed palette (entry k: red (k & 7) * 32, green
// ((k >> 3) & 7) * 32, blue (k >> 6) * 64) as the recorder's.
void gif_rec_fixed_palette();
