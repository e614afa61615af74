// What a host uses of the 3D demo kit: one frame of the kit's framework with
// six per-frame values, and the pixels the frame left (1280 x 720 pixels of
// four bytes, alpha in the fourth; null while the kit has no frame).
#pragma once
#include <cstdint>

#define KIT3D_FRAME_W 1280
#define KIT3D_FRAME_H 720

void kit3d_run_frame(int32_t scene, float position, float time, float p1, float p2, float p3);
uint8_t* kit3d_frame_pixels();
