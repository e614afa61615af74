// The emboss blur kernel: each colour byte takes the eight-sample spread
// average (see pfx_k_luma.h) at a distance that grows with that byte's
// gradient, (gain[left - right] >> 1) + (gain[upper - lower] >> 1), with
// gain[d] = level x d / 255 and gain[-d] = gain[d - 1]. Flat areas stay
// sharp (their bytes lose the three low bits), edges smear. Interior pixels
// only: the outer ring and every alpha byte of the result keep what the
// scratch frame held. Writes the channel's scratch frame and exchanges it
// with *frame; a frame of 2 pixels or less in a direction is left alone.
#pragma once
#include <cstdint>

void pfx_k_emboss_blur(uint32_t** frame, int32_t channel, uint8_t level);
