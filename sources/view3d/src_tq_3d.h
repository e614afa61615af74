// The tq-3d source: up to two 3D models drawn into a slot, each with its own
// position, rotation and scale animators, texture, wireframe, flat and dot
// passes, spectrum deformation, morphs and keyframe animation, and lines or
// dots joining the two models' matching vertices.
//
// What this header holds is read by the drawing (tq_3d_render): the instance
// record, the model tables loaded at start-up with their keyframe animators,
// the textures and the per-slot morph snapshots. The slot a frame is drawn
// for (0 to 3) selects its copy of every model, its snapshot and its frames,
// so slots draw at the same time without a lock.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "gfx/picture.h"
#include "modules/module.h"
#include "r3d/model3d.h"

#define TQ3D_ENTRIES 100       // list entries
#define TQ3D_SLOTS 4           // a copy of every model per layer slot
#define TQ3D_TEXTURES 256
#define TQ3D_ANIMATORS 20
#define TQ3D_KEYS 20           // keys of one animator
#define TQ3D_MOTION_VALUES 26  // scale .. rot_zadd of one model
#define TQ3D_LIST_LINE 511     // list lines: at most 510 characters
#define TQ3D_KEY_MS 1000       // a key duration missing, 0 or negative

// The instance record. Names are the parameter keys where one exists; the
// fields of the second model repeat the first model's with a 2.
// Angles: rot_* in 1024ths of a turn; positions pos_* in tenths of a unit;
// scale 2048 = 1.0; periods in ms.
struct tq3d_state {
    int32_t reset_time;        // engine time at reset

    // The first model.
    int32_t model;             // list entry
    int32_t model_txt;         // texture: 0.. tq3d_textures, -1..-4 the output of layer 0..3
    int32_t model_line;        // wireframe pixel step
    uint8_t model_tmap;        // textured pass on
    uint8_t model_on;          // wireframe pass on
    uint8_t model_flat;        // flat pass on
    int32_t model_flat_level;  // shading strength 0..255 (0 = plain colour)
    uint8_t model_dots;        // dot pass on
    int32_t model_alfa;        // wireframe opacity 0..255
    int32_t model_dots_alfa;   // dot sprite opacity 0..255
    // The animator group (TQ3D_MOTION_VALUES values, snapshot by
    // "master_morph_store"): scale with its oscillation, near and far clip,
    // position and rotation with their oscillations (period, amplitude) and
    // the spins (period of one turn, 0 none).
    int32_t scale, scale_time, scale_amp;
    int32_t hor_s, hor_e;
    int32_t pos_x, pos_xs, pos_xa;
    int32_t pos_y, pos_ys, pos_ya;
    int32_t pos_z, pos_zs, pos_za;
    int32_t rot_x, rot_xs, rot_xa, rot_xadd;
    int32_t rot_y, rot_ys, rot_ya, rot_yadd;
    int32_t rot_z, rot_zs, rot_za, rot_zadd;
    // Drift of the first model: ms per unit of travel (0 none), and the
    // engine time each drift was set.
    int32_t pos_x_add, pos_y_add, pos_z_add;
    int32_t pos_x_add_start, pos_y_add_start, pos_z_add_start;

    // The second model (no drift).
    int32_t model2;
    int32_t model2_txt;
    int32_t model2_line;
    uint8_t model2_tmap;
    uint8_t model2_on;
    uint8_t model2_flat;
    int32_t model2_flat_level;
    uint8_t model2_dots;
    int32_t model2_alfa;
    int32_t model2_dots_alfa;
    int32_t scale2, scale_time2, scale_amp2;
    int32_t hor_s2, hor_e2;
    int32_t pos_x2, pos_xs2, pos_xa2;
    int32_t pos_y2, pos_ys2, pos_ya2;
    int32_t pos_z2, pos_zs2, pos_za2;
    int32_t rot_x2, rot_xs2, rot_xa2, rot_xadd2;
    int32_t rot_y2, rot_ys2, rot_ya2, rot_yadd2;
    int32_t rot_z2, rot_zs2, rot_za2, rot_zadd2;

    // Face effect and its level, handed to the face drawing.
    int32_t render_effect, render2_effect, render_effect_level, render2_effect_level;

    // Lines (and dots) between matching vertices of the two models.
    uint8_t merge_on;
    uint8_t merge_dir;         // 0: merge_skip steps through model 1's vertices, 1: model 2's
    int32_t merge_line;        // pixel step, -1 solid
    int32_t merge_skip;        // vertices skipped between lines
    int32_t merge_alfa;
    uint8_t merge_dots;
    int32_t merge_dots_alfa;

    uint8_t keep_bg;           // the previous frame as background
    uint8_t clear_bg;          // clear the picture before drawing
    int32_t levels;            // brightness of the finished picture, 255 unchanged

    // Five colours r, g, b: 1 wireframe of model 1, 2 wireframe of model 2,
    // 3 merge lines, 4 flat faces of model 1 and the dots of both, 5 flat
    // faces of model 2.
    uint8_t col1_r, col1_g, col1_b;
    uint8_t col2_r, col2_g, col2_b;
    uint8_t col3_r, col3_g, col3_b;
    uint8_t col4_r, col4_g, col4_b;
    uint8_t col5_r, col5_g, col5_b;

    uint8_t overlay;           // stored and saved only

    // Spectrum deformation and morph of model 1; component and direction
    // are bit sets 4 x, 2 y, 1 z.
    uint8_t fft_distort;
    int32_t distort_level;
    int32_t distort_type;      // 0..3
    int32_t distort_style;     // 0..4
    uint8_t distort_component;
    uint8_t distort_dir;
    uint8_t obj_morph;
    int32_t obj_morph_type;    // 0 twist about y, 1 pulse
    int32_t obj_morph_level;   // 1000 = one turn
    int32_t obj_morph_speed;   // period, ms
    int32_t obj_morph_start;   // engine time it was switched on
    // The same for model 2.
    uint8_t fft2_distort;
    int32_t distort2_level;
    int32_t distort2_type;
    int32_t distort2_style;
    uint8_t distort2_component;
    uint8_t distort2_dir;
    uint8_t obj2_morph;
    int32_t obj2_morph_type;
    int32_t obj2_morph_level;
    int32_t obj2_morph_speed;
    int32_t obj2_morph_start;

    // Offsets added to a model whose master switch is on: rotation in
    // 8192ths of a turn, position in units, scale 2048 = 1.0.
    int32_t master_rot_x, master_rot_y, master_rot_z;
    int32_t master_pos_x, master_pos_y, master_pos_z;
    int32_t master_scale;
    int32_t master_morph_time;   // ms
    int32_t master_morph_start;  // engine time of the last master morph, -1 none
    int32_t master_hor_s;        // lower bound of the near clip distance
    uint8_t master_on;           // draw the models at all
    uint8_t master_obj1_on, master_obj2_on;

    // Build-up effect of model 1 / 2: switch (1 running; other non-zero
    // values keep the faces away until the time has run out), duration, start.
    uint8_t show_effect_obj1, show_effect_obj2;
    int32_t show_effect_obj1_time, show_effect_obj2_time;
    int32_t show_effect_obj1_start, show_effect_obj2_start;

    // Spectrum deformation: bins used (1..1024), level multiplier (1..256,
    // /64), threshold as a part of the spectrum range (0..256, /256).
    int32_t fft_bins, fft_gain, fft_floor;
};

// The two animator groups, each TQ3D_MOTION_VALUES int32 in a row.
static_assert(offsetof(tq3d_state, rot_zadd) - offsetof(tq3d_state, scale) == 4 * (TQ3D_MOTION_VALUES - 1));
static_assert(offsetof(tq3d_state, rot_zadd2) - offsetof(tq3d_state, scale2) == 4 * (TQ3D_MOTION_VALUES - 1));

// The five colours, 15 bytes in a row.
#define TQ3D_COLOUR_BYTES 15
static_assert(offsetof(tq3d_state, col5_b) - offsetof(tq3d_state, col1_r) == TQ3D_COLOUR_BYTES - 1);

// A keyframe animator of the model list: its keys' models blend into each
// other over the keys' durations. start is the engine time the animator
// began, -1 to begin again at the next frame that draws it; any render
// worker may set it (compare-exchange from -1).
struct tq3d_anim {
    std::atomic<int32_t> start;
    int32_t key_count;             // 0..TQ3D_KEYS; an animator in use has at least 2
    int32_t duration[TQ3D_KEYS];   // ms from key i to key i + 1, at least 1
    int32_t model[TQ3D_KEYS];      // list entries, of equal vertex counts
    int32_t loop;                  // 1 repeat, 0 play once and hold the end
};

// The model tables, filled at start-up and then only read (the drawing
// writes the copies of the slot it draws for). Each list entry is loaded
// three times per slot: model 1 as loaded (its file_name is the entry's
// name, "3dview\<file>"), model 2 as loaded, and the work copy that the
// deformations write.
extern model3d tq3d_models[TQ3D_ENTRIES][TQ3D_SLOTS];
extern model3d tq3d_models_b[TQ3D_ENTRIES][TQ3D_SLOTS];
extern model3d tq3d_models_work[TQ3D_ENTRIES][TQ3D_SLOTS];
extern int32_t tq3d_model_count;   // list entries, 0..100 (entries without a model included)

extern tq3d_anim tq3d_animator[TQ3D_ANIMATORS];
extern int32_t tq3d_animator_count;                  // the last animator begun; -1 none
extern int32_t tq3d_model_animator[TQ3D_ENTRIES];    // an entry's animator, -1 none

extern picture* tq3d_textures[TQ3D_TEXTURES];        // 32-bit pictures of the image cache
extern int32_t tq3d_texture_count;

// Per slot: model 1's group, then model 2's (TQ3D_MOTION_VALUES each).
extern int32_t tq3d_morph_store[TQ3D_SLOTS][2 * TQ3D_MOTION_VALUES];

// Writes the defaults of a new instance (engine time as its reset time).
void tq3d_defaults(tq3d_state* st);

// The source's state block.
extern tq3d_state tq3d_block;

// 1 when list entry `entry` holds a mesh in every copy of slot `slot`
// (the same vertex count in all three); 0 for anything else, and then its
// model pass draws nothing.
int32_t tq3d_model_usable(int32_t entry, int32_t slot);

void src_tq_3d_proc(uint8_t cmd, module_ctx* ctx);
