// The shifter source: a feedback effect on the frame the host hands to its
// render, as the last frame left it. Per frame it can clear that frame, fade
// it through the colour-mixing table, move it with wrap-around by an offset
// that drifts every tick, pull it through a fixed twirl map, smear it
// through a shift map and run a rising fire blur over it.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/frame/src_lines.h"

struct shifter_state {
    float pos_x;           // drift, pixels; changes by step_x every tick
    float pos_y;           // drift up, pixels
    int32_t shift_x;       // constant shift right, scaled by smoothing
    int32_t shift_y;       // constant shift down, scaled by smoothing
    int32_t smooth;        // the shift is scaled by (64 - smooth) / 64; kept by resets
    float step_x;          // drift per tick
    float step_y;
    int32_t pulse_x;       // the last direction key's parts; read by nothing else
    int32_t pulse_y;
    int32_t fade_speed;    // colour-table row of the fade, with fade_satur
    int32_t fade_satur;
    int32_t drag_x;        // mouse at the previous drag event; kept by resets
    int32_t drag_y;
    uint8_t wrap;          // stored and saved only
    uint8_t hold;          // no fade while the cross fader is 0
    uint8_t tick_mode;     // always 0
    uint8_t clear_now;     // clear at the next render
    int32_t clear_count;   // clear every clear_count frames; 0 never
    uint8_t clear_left;    // frames to the next periodic clear
    uint8_t twirl;         // pull through the twirl map
    uint8_t twirl_hold;    // no twirl while the cross fader is 0
    uint8_t shift;         // smear through the shift map
    uint8_t fire;          // the rising fire blur
};

extern shifter_state shifter_block;
extern const src_line_table shifter_lines;
// The countdown's line (saved while not 0) and the switch lines after it.
extern const src_line_table shifter_count_line, shifter_switch_lines;
// Raised while the right button drags (module-wide).
extern uint8_t shifter_dragging;

void src_shifter_proc(uint8_t cmd, module_ctx* ctx);

// Loads the map pictures at the render size and builds the twirl map. A
// map that is missing, or not 8-bit at the render size, switches its stage
// off.
void shifter_maps_load();
// Builds the maps from render-size bytes: the twirl's horizontal and
// vertical displacement and the shift map; a null map switches its stage
// off.
void shifter_maps_build(const uint8_t* twirl_x, const uint8_t* twirl_y, const uint8_t* shift);
// 1 when the stage has its map at the current render size.
int shifter_twirl_ready();
int shifter_shift_ready();

// Transforms *target (the slot's frame); stages that move pixels build the
// result in the slot's scratch frame and exchange the two pointers.
void src_shifter_render(shifter_state* st, int32_t slot, uint32_t** target);
// 1: every stage a pass of its own over the frame, the plain way (tests
// compare the two); the frames are the same. Frames under 256 columns are
// always rendered so.
extern int shifter_staged;
void shifter_input(shifter_state* st, const module_ctx* ctx);

// The two "SHIFTER" panels (command 11), built once.
void shifter_build_panels(module_ctx* ctx);
void src_shifter_reset_shift(int32_t index);
struct gui_xy_pad;
void src_shifter_pad_cross(gui_xy_pad* pad);
void src_shifter_preview_refresh(int32_t bit);
