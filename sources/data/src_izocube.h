// The isometric cubes source: a flat background and up to 1024 solid cubes in
// a 30-degree isometric view, three faces in three colours. The cubes lie at
// places drawn from a generator seeded anew every frame, drift at a set speed
// and come back in from the other side; their size, edges and positions
// swing with sine waves of the engine time whose phase steps from cube to
// cube. The slot's speed has no effect.
#pragma once
#include <cstdint>

#include "modules/module.h"

#define IZOCUBE_MAX 1024
// A wave's period and its time step from cube to cube, in ms (some 4.6
// hours; the panel goes to 40000 and 512), and its phase step from cube to
// cube (the panel goes to 1000), either way.
#define IZOCUBE_TIME_MAX (1 << 24)
#define IZOCUBE_STEP_MAX 65536
// The pixels a frame may fill, in frames' worth: the cubes' bounding boxes
// within the frame are counted, and the first cube that would go past ends
// the frame.
#define IZOCUBE_WORK_FRAMES 64

// A sine wave over the cubes: period (ms, at least 1), phase step per cube,
// time offset per cube (ms), amplitude (pixels).
struct izocube_wave {
    int32_t pr, ml, of, am;
};

struct izocube_state {
    int32_t num;
    int32_t size;
    // Colours as blue, green, red: right, left and top face, background.
    int32_t col1[3], col2[3], col3[3], col4[3];
    izocube_wave size_a, size_x, size_y, size_z, move_x, move_y;
    int32_t mov[2];  // drift speeds x, y (1/64 pixel per ms)
};

extern izocube_state izocube_block;

void src_izocube_proc(uint8_t cmd, module_ctx* ctx);
// The drift pad's background: the sources' cross.
struct gui_xy_pad;
void izocube_pad_cross(gui_xy_pad* pad);

// The frame at engine time t: background, then every cube in order.
void izocube_render(const izocube_state* st, uint32_t* frame, int32_t t);
// One cube whose lowest front corner is (x, y), with edge lengths sx (right),
// sy (left) and sz (height) in pixels.
void izocube_draw_cube(const izocube_state* st, uint32_t* frame, int32_t x, int32_t y, float sx, float sy, float sz);
