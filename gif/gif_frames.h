// GIF files as lists of full-screen 32-bit frames, each image drawn over a
// copy of the frame before it, for the animated picture layers.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/picture.h"
#include "gif/gif_model.h"

// The most frame bytes one decode makes: a frame that would pass it ends
// the list at the frames made, as a failed allocation does.
#define GIF_FRAMES_MAX_BYTES ((size_t)1 << 29)
// Test seam: the budget in force, GIF_FRAMES_MAX_BYTES unless lowered.
extern size_t gif_frames_max_bytes;

// The file at path read into a new object (gif_file_read): null when it
// cannot be opened or does not begin with "GIF".
gif_file* gif_load(const char* path);

// One frame per image block, in file order: an array of new pictures, kind
// 2, the logical screen's size, the first starting from zero (transparent
// black); *count gets the number made. The array is one element longer than
// the object has image blocks, the element after the last frame null. The
// list ends early at an image with no palette or no rows, or when a frame
// cannot be allocated or would pass the budget ("gif alloc error ..."
// logged). Null with *count 0 for a null object or when the array cannot be
// allocated. The object is only read, so several threads may decode one
// object at once. Each frame's pixels are counted in loaded_bytes.
picture** gif_decode_frames(int32_t* count, const gif_file* file);

// The frame of one image: a copy of prev (when given, of the screen's size)
// with the image drawn on it, clipped to the screen. The transparent index
// comes from ext when it is a graphic control extension; pixels with that
// index, or with an index the palette does not hold, keep what the frame
// held. Null when the image has no rows, no palette has entries, or the
// frame cannot be allocated or is larger than the budget.
picture* gif_frame_to_picture(const gif_image* image, const gif_extension* ext, const gif_screen* screen,
                              const picture* prev);

// A decode spread over several calls, for a caller that may spend only so
// much a call: where the last call stopped (the next block, the extension
// last seen, the frame bytes made, the frame being drawn and its next row
// with that image's colours). Zero before gif_frames_start.
struct gif_frames_walk {
    int32_t block;
    const gif_extension* ext;
    size_t used;
    picture* part;
    int32_t row;
    uint32_t lut[256];
    bool draw[256];
    uint8_t done;
};

// The frame array of a decode (as gif_decode_frames makes it, no frame yet)
// and the walk set to its start; null for a null object or when it cannot
// be allocated.
picture** gif_frames_start(const gif_file* file, gif_frames_walk* walk);
// Goes on with the walk: draws frame rows until about allowance bytes of
// rows are drawn (at least one row, whole rows only), appending each frame
// as it is finished at frames[*count] and then counting it. The frames and
// where the list ends are those of gif_decode_frames, however the calls cut
// the work. 1 while frames may follow, 0 once the list is complete.
int gif_frames_continue(picture** frames, int32_t* count, const gif_file* file, gif_frames_walk* walk,
                        size_t allowance);
// Frees a walk's part-drawn frame and sets it to zero.
void gif_frames_walk_drop(gif_frames_walk* walk);

// Releases the first count frames (pixels through dpack_picture_free, then
// the records) and the array; null does nothing.
void gif_frames_free(picture** frames, int32_t count);
