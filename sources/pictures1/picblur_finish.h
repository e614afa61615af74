// The picblur frame's last steps on the slot's kept frame, pixel by pixel:
// the fire that burns it upward, the flash that inverts it, and the colour
// cut that writes it into the target. The render decides what a frame does;
// these only run over the pixels.
#pragma once
#include <cstdint>

// What a frame does to the kept frame after the fire and the blend: the
// flash and the colour cut (type 0 raise and mask, 1 mask, 2 threshold at
// limit, others nothing).
struct picblur_finish {
    bool fire, flash;
    int32_t type;
    uint32_t mask, raise, limit;
};

// Each colour byte from the four pixels below, in place over the frame
// (frame_width x frame_height).
void picblur_fire(uint32_t* k);
// Rows y0 .. y1 - 1 of the kept frame k inverted when flashing, then cut in
// colour into the target t.
void picblur_finish_rows(const picblur_finish& f, uint32_t* k, uint32_t* t, int64_t y0, int64_t y1);
