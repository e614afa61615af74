// The frames of a kernel that writes a scratch frame and exchanges it with
// the frame it was given.
#pragma once
#include <cstdint>

// The scratch entry of a channel (0..3, or the source slot of a caller
// outside the posteffects) when the kernel can run: *frame and the scratch
// frame exist and differ, and the render size is at least 3 x 3 (smaller
// frames are left alone). Otherwise null.
uint32_t** pfx_k_scratch(uint32_t** frame, int32_t channel);
