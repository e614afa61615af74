// The time-scratch source: the 3D demo kit's scene shown at a time position
// worked out every frame from a start offset, a speed, a wrap-around length
// and two sine wobbles, with three wobbling control values handed to the
// scene; the picture's inverted alpha becomes the mixer's second fader map.
// It has no row in the module table.
#pragma once
#include <cstdint>

#include "modules/module.h"

struct asd_state {
    int32_t fx;           // scene value, 0..255
    int32_t time_base;    // engine time (ms) at which the position starts counting
    int32_t slider1;      // control values, 1024 = 1.0
    int32_t slider2;
    int32_t slider3;
    int32_t time_wrap;    // seconds; the running time wraps after it
    int32_t time_shift;   // start offset, ms
    int32_t sld1_per;     // wobble periods (ms) and amplitudes (1024 = 1.0)
    int32_t sld1_amp;
    int32_t sld2_per;
    int32_t sld2_amp;
    int32_t sld3_per;
    int32_t sld3_amp;
    int32_t time_per;     // time wobbles: periods and amplitudes in ms
    int32_t time_amp;
    int32_t time2_per;
    int32_t time2_amp;
    int32_t speed;        // thousandths of real time; negative runs backwards
    int32_t scratch;      // kept and edited by the pad; nothing reads it
    int32_t speed_mul;
    uint8_t keep_time;    // a loaded "fx" continues the last rendered time
    uint8_t pause;        // the position stands at time_shift
};

// The kit calls the render makes (the kit's own unless a test puts others).
struct asd_kit_calls {
    void (*run_frame)(int32_t scene, float position, float time, float p1, float p2, float p3);
    uint8_t* (*frame_pixels)();
};

extern asd_state asd_block;
struct src_line_table;
extern const src_line_table asd_lines;
extern int32_t asd_last_time_base;
extern asd_kit_calls asd_kit;

void src_asd_proc(uint8_t cmd, module_ctx* ctx);

// The time position in ms at engine time now.
int32_t asd_time_position(const asd_state* st, int32_t now);
// A control value: slider / 1024 plus its wobble at engine time now.
float asd_control(int32_t slider, int32_t amp, int32_t period, int32_t now);
// Builds the two panel windows into the context.
void asd_build_panels(module_ctx* ctx);
// Panel callbacks on the static block.
int32_t asd_fx_get();
void asd_fx_set(int32_t v);
void asd_restart(int32_t link);
