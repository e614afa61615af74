// The generator (LFO) record.
#pragma once
#include <cstdint>

struct gen_state {
    int32_t on;
    int32_t wave;      // 0 sine, 1 saw, 2 square, 3..7 triangle
    int32_t rand;
    int32_t sin;       // amplitude
    int32_t freq;
    int32_t off;
    int32_t len;
    int32_t hold;
    float phase;
    int32_t hold_acc;
    int32_t out_a;
    int32_t out_b;
    int32_t base;
    int32_t sel_a;
    int32_t sel_b;
    uint8_t inv;
    uint8_t neg;
    // Which of two controls a generator panel shows at one place: 0 the
    // random (frequency) control, 1 the length (offset) control.
    int32_t show_len;
    int32_t show_off;
};
