// The zoom's resize: a centred window of the frame scaled back to the whole
// frame by a three-lobe windowed-sinc filter (sinc(x) sinc(x / 3) for
// |x| < 3), each of the four bytes of a pixel resampled separately, the
// window's edge pixels replicated outward.
#pragma once
#include <cstdint>

#include "posteffects/kernels/pfx_k_resize_loops.h"

// The window of a zoom amount at the render size: the amount is held below
// W / 2 - 5 (and at 0 or more); left x0 = amount, width W - 2 amount,
// height the width's share of H rounded up, top the amount's share of H
// rounded down.
struct pfx_zoom_window {
    int32_t x0, y0, cw, ch;
};
pfx_zoom_window pfx_k_zoom_window(int32_t size);

// dst (written whole) = the window of src scaled to W x H; src is only
// read, and nothing outside the window. A window under 6 pixels in either
// direction, or no memory for the filter, makes dst a copy of src.
void pfx_k_zoom_resize(uint32_t* dst, const uint32_t* src, int32_t size);

// The taps of dn destination pixels from sn source pixels (sn <= dn): the
// pixel centres mapped (d + 1/2) sn / dn - 1/2, six taps around each, the
// weights normalised and rounded to sum 16384; first is counted from the
// source's first pixel and lies in -3 .. sn - 3.
void pfx_k_resize_taps(pfx_rs_tap* taps, int32_t dn, int32_t sn);
