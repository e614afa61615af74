// The master blur: six types chosen by name (or by hotkey through the mixer
// keys), each taking the amount 1..127. They work on the mix frame
// (cur_frame) and leave the blurred picture there: the recursive types fold
// the mix into the history (mixer_blur_frame) and exchange the two pointers;
// the box types blur through channel 0's scratch frame.
#pragma once
#include <cstdint>

#define MIXER_BLUR_TYPES 6
#define MIXER_BLUR_MASK "zelvane\\motionblur\\mask.tga"

struct mixer_blur_type {
    void (*proc)(int32_t amount);   // null ends the table
    const char* name;
    uint8_t hotkey;                 // an upper-case letter
};

// MIXER_BLUR_TYPES rows, then a row whose proc is null.
extern const mixer_blur_type mixer_blur_types[MIXER_BLUR_TYPES + 1];

// The history moves toward the mix by (255 - 2 x amount) / 256; at 127 it
// stands still.
void mixer_blur_motion(int32_t amount);
// Each history channel becomes min(255, mix + history x k / 127), k growing
// with the history pixel's brightness up to the amount.
void mixer_blur_lumasatur(int32_t amount);
// Each history channel becomes history x k / 127 + mix x (127 - k) / 127.
void mixer_blur_luma(int32_t amount);
// Box blurs of amount pixels across, down, or across then down.
void mixer_blur_horizontal(int32_t amount);
void mixer_blur_vertical(int32_t amount);
void mixer_blur_gausian(int32_t amount);
// As "luma", with the history's weight from the motion-blur mask
// (mixer_blur_mask_picture) instead of its brightness. Runs only with an
// 8-bit mask of the render size; no table row reaches it.
void mixer_blur_mask(int32_t amount);
