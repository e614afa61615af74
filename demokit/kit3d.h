// What a host uses of the 3D demo kit: one frame of the kit's framework with
// six per-frame values, and the pixels the frame left (1280 x 720 pixels of
// four bytes, B, G, R, A, bottom row first; null while the kit has no frame).
//
// The kit draws only once a scene and its demo are attached, on the thread
// whose GL context is current; on any other thread the frame call does
// nothing and the pixels are null. Unattached, a frame only counts and times.
#pragma once
#include <cstdint>

#define KIT3D_FRAME_W 1280
#define KIT3D_FRAME_H 720

namespace kit3d {
struct kit3d_scene;
struct kit3d_demo;
}  // namespace kit3d

void kit3d_run_frame(int32_t scene, float position, float time, float p1, float p2, float p3);
uint8_t* kit3d_frame_pixels();
// Attaches the scene drawn each frame and the demo whose pixels are handed
// out, on the calling thread (the GL context's); detach undoes it. A demo
// whose frame is not KIT3D_FRAME_W x KIT3D_FRAME_H is refused with a line
// (false, and nothing stays attached); the pixels are only handed out while
// the demo keeps that size.
bool kit3d_attach(kit3d::kit3d_scene* scene, kit3d::kit3d_demo* target);
void kit3d_detach();
