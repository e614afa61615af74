// The spectrum source: the engine's sound spectrum drawn into a slot in one
// of seven modes chosen by the digit keys: mirrored bar patterns around the
// mouse point (mode 0), a column and a row of raw brightness (mode 1), and a
// model whose horizontal slices swell or turn with the levels of their bins
// (mode 4); the other modes leave the layer as it is. Keys, the layer mouse
// and three knobs drive it; it has no parameter lines and no panel.
//
// The level table, the model work copies and the camera are one set for the
// whole process, so the render command holds spectrum_render_lock: two slots
// rendering the source on two workers draw one after the other.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "platform/plat_thread.h"
#include "r3d/model3d.h"
#include "r3d/r3d_math.h"
#include "r3d/scene/r3d_draw_faces.h"

#define SPECTRUM_LEVELS 1024     // entries of the level table, engine bins read
#define SPECTRUM_MODES 7
#define SPECTRUM_MODEL_PAIRS 5
#define SPECTRUM_BAR_GAIN_MAX 4000
#define SPECTRUM_OPACITY_MIN 1
#define SPECTRUM_OPACITY_MAX 127
#define SPECTRUM_DEFORM_MIN 0.1f
#define SPECTRUM_DEFORM_MAX 1000.0f
// The fixed layout of modes 0 and 1, whatever the render size.
#define SPECTRUM_LAYOUT_W 640
#define SPECTRUM_LAYOUT_H 480
// Mode 0's bound: the points (two pixels mixed each) a frame's bars may
// draw, shared evenly by the patterns drawn. A pattern whose bars would go
// past its share ends at the first that does; nothing is carried over to
// the next frame. Only loud spectra at high bar gains reach it (all seven
// patterns at the largest gain with every level at 1 would draw about 15
// million points, near 40 ms at 1920 x 1080); below it nothing changes.
#define SPECTRUM_BAR_POINTS_MAX 4000000

// The seven pattern bits of mode 0, drawn in this order; 0x80 has none.
enum spectrum_bar_pattern : uint8_t {
    SPECTRUM_BARS_HORIZONTAL = 0x01,      // bars up and down from a horizontal axis
    SPECTRUM_BARS_VERTICAL = 0x02,        // bars left and right from a vertical axis
    SPECTRUM_BARS_DIAGONAL = 0x04,        // across the falling diagonal
    SPECTRUM_BARS_SKEWED = 0x08,          // on the rising diagonal, x and y from two levels
    SPECTRUM_BARS_CROSSED = 0x10,         // the mirrored half reaches for the first half's ends
    SPECTRUM_BARS_ROTATED = 0x20,         // across an axis at `angle`
    SPECTRUM_BARS_ROTATED_NORMAL = 0x40,  // across the axis at right angles to that
};

// mode 1 line_mode bits
enum {
    SPECTRUM_LINE_COLUMN = 0x01,
    SPECTRUM_LINE_ROW = 0x02,
};

// The model pairs, in load order; modes draw only the first three.
enum {
    SPECTRUM_SPHERE = 0,
    SPECTRUM_GEOSPHERE = 1,
    SPECTRUM_PYRAMID = 2,
    SPECTRUM_LINE_128 = 3,
    SPECTRUM_PLANE = 4,
};

// The instance record (kept only in the slots, never saved).
struct spectrum_state {
    uint8_t mode;             // 0..6
    int32_t mouse_x;          // last layer mouse position, pixels
    int32_t mouse_y;
    uint8_t clear;            // clear before drawing (modes 0, 1, 4); mode 0: one pattern at a time
    float level_floor;        // subtracted from every level
    int32_t outline_opacity;  // 1..127, mode 4 outlines
    int32_t scroll_speed;     // bins added to scroll_offset every tick
    int32_t scroll_offset;    // engine bin of level entry 0, 0..1023
    uint8_t patterns;         // spectrum_bar_pattern bits of mode 0
    uint8_t random_patterns;  // mode 0 picks its patterns every frame
    float angle;              // axis angle of the rotated patterns, radians
    uint8_t reverse;          // the tick turns angle the other way
    int32_t bar_gain;         // bar length factor of mode 0, 0..4000
    uint8_t line_mode;        // SPECTRUM_LINE_* bits of mode 1
    uint8_t line_blue;        // mode 1 writes the blue byte
    uint8_t line_green;
    uint8_t line_red;
    float deform_gain;        // mode 4 level factor, 0.1..1000
    uint8_t clip_follow;      // mode 4: near and far follow mouse_y
    uint8_t mirror_bins;      // mode 4: bins by the height's distance from 0
    uint8_t geosphere;        // mode 4: the geosphere model
    uint8_t invert_bins;      // mode 4: bins run the other way
    uint8_t spin_z;           // mode 4: turned about z by mouse_x
    uint8_t spin_x;           // mode 4: turned about x by mouse_y
    uint8_t pyramid;          // mode 4: the pyramid model (before the geosphere)
    uint8_t twist;            // mode 4: vertices turn by their level instead of scaling
};

// A model loaded twice from one file: the base copy is never changed, the
// work copy is reshaped by mode 4.
struct spectrum_model_pair {
    model3d base;
    model3d work;
};

extern spectrum_state spectrum_block;
extern float spectrum_levels[SPECTRUM_LEVELS];
extern spectrum_model_pair spectrum_models[SPECTRUM_MODEL_PAIRS];
extern const char* const spectrum_model_files[SPECTRUM_MODEL_PAIRS];
extern r3d_mat4 spectrum_camera;
extern plat_mutex spectrum_render_lock;
// The outline opacity of the instance drawing on each callback channel, set
// right before its faces are drawn.
extern int32_t spectrum_outline_opacity[R3D_CALLBACK_CHANNELS];

void src_spectrum_proc(uint8_t cmd, module_ctx* ctx);

void spectrum_defaults(spectrum_state* st);
void spectrum_tick(spectrum_state* st, uint8_t elapsed);
void spectrum_input(spectrum_state* st, module_ctx* ctx);
// The level table from the engine's spectrum, the scroll offset and the floor.
void spectrum_fill_levels(const spectrum_state* st, const float* engine_levels);
// Mode 1: the brightness column and row, into the target.
void spectrum_draw_lines(spectrum_state* st, uint32_t* target);
// Mode 0.
void spectrum_draw_mirror_bars(spectrum_state* st, uint32_t* frame);
// Mode 4.
void spectrum_draw_object(spectrum_state* st, int32_t channel, uint32_t* target);
// The mode 4 face callback: a white outline at the channel's opacity.
int32_t spectrum_face_outline(uint32_t* frame, int32_t channel, model3d_face* face);
// The first of the five bins a vertex at height y reads in mode 4
// (bins h + 40 .. h + 44).
int32_t spectrum_height_index(const spectrum_state* st, float y);
// The model pair mode 4 draws for the instance.
spectrum_model_pair* spectrum_chosen_pair(const spectrum_state* st);
// Frees the loaded models (tests).
void spectrum_models_clear();
