// Uncompressed AVI recording: a fixed 2048-byte header, one "00db" chunk of
// 24-bit pixels (bottom row first) per frame, and an "idx1" index written on
// closing, after which the header's counts and sizes are patched.
// One recording at a time.
#pragma once
#include <cstdint>
#include <cstdio>

#define AVI_HEADER_BYTES 2048

// The recording state.
extern int32_t avi_frames;       // frames written so far
extern int32_t avi_frame_bytes;  // bytes of one frame chunk's data: width x height x 3
extern FILE* avi_file;           // the open file, null when no recording runs
extern int32_t avi_width;
extern int32_t avi_height;
extern int32_t avi_fps;
extern uint8_t* avi_buffer;      // conversion buffer of avi_frame_bytes bytes

// Starts a recording: creates the file, writes the header for the frame size
// and sets the state. The width must be a multiple of 4 (rows of width x 3
// bytes stay aligned), both sizes 16..8192, fps 1..1000. 0 on success, -1
// when refused, when a recording runs or when the file cannot be written.
int avi_open(const char* name, int32_t width, int32_t height, int32_t fps);

// Appends one frame of 32-bit pixels (B, G, R, A) whose rows lie stride bytes
// apart. Returns the bytes of pixel data written: avi_frame_bytes when the
// frame was added, less when it was not (no recording, a failed write, or a
// file that would outgrow the 32-bit sizes of its header).
int32_t avi_write_frame(const uint32_t* pixels, int32_t stride);

// Writes the index, patches the header, closes the file and releases the
// buffer. Nothing happens when no recording runs.
void avi_close();
