// The master grading: channel tables built once a frame from the mixer's
// colorize, brightness, contrast, key and grey values, and the pixel pass
// that writes the output frame from the mix through them.
#pragma once
#include <cstddef>
#include <cstdint>

// Blue, green and red tables back to back: output channel = table[input].
extern uint8_t master_lut[768];
// The grey output by B + G + R of a pixel (entries 3a..3a + 2 equal).
extern uint8_t master_grey_lut[768];

// Builds both tables from mixer_state and the master-chain generator.
void master_grade_tables();
// Colour pass: B, G and R of out through master_lut; out's alpha bytes are
// kept. Two pixels a step.
void master_grade_pass(uint32_t* out, const uint32_t* in, size_t n);
// Grey pass: every pixel v x 0x010101 with v = master_grey_lut[B + G + R],
// alpha 0. Two pixels a step.
void master_grade_pass_grey(uint32_t* out, const uint32_t* in, size_t n);
// The plain loops the passes must equal.
void master_grade_pass_ref(uint32_t* out, const uint32_t* in, size_t n);
void master_grade_pass_grey_ref(uint32_t* out, const uint32_t* in, size_t n);
