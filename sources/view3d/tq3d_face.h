// What the tq-3d face callbacks read and write: the per-slot values the model
// passes hand over before each draw, the dot sprite items the dot style
// queues, and the five face callbacks themselves.
//
// Everything here is per slot (0..3, the renderer channel), so slots drawn on
// different render workers never meet. A callback called for another channel
// draws nothing.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "r3d/model3d.h"

#define TQ3D_SLOTS 4
#define TQ3D_ITEMS_MAX 16384

// Render effects of a model pass: the outline folds its corners, the textured
// face wobbles; any other value draws plainly.
#define TQ3D_EFFECT_FOLD 3
#define TQ3D_EFFECT_WOBBLE 4

// One set of dot parameters: base colour set and size index, their waves
// (period in ms, peak-to-peak amplitude, phase lag in ms per phase number),
// the size taken off per unit of camera depth (1024ths) and whether sizes
// wrap (else they are clamped to 0..39).
struct tq_3d_dot_set {
    int32_t col = 0;
    int32_t size = 8;
    uint8_t size_wrap = 0;
    int32_t sin = 5000;
    int32_t amp = 0;
    int32_t mul = 0;
    int32_t zsub = 0;
    int32_t size_sin = 5000;
    int32_t size_amp = 0;
    int32_t size_mul = 0;
};

// A set copied from any record with the same field names (the colors tool's
// dot groups).
template <class T>
inline tq_3d_dot_set tq_3d_dot_set_of(const T& p)
{
    tq_3d_dot_set d;
    d.col = p.col;
    d.size = p.size;
    d.size_wrap = p.size_wrap;
    d.sin = p.sin;
    d.amp = p.amp;
    d.mul = p.mul;
    d.zsub = p.zsub;
    d.size_sin = p.size_sin;
    d.size_amp = p.size_amp;
    d.size_mul = p.size_mul;
    return d;
}

struct tq_3d_face_param {
    int32_t opacity;           // low byte counts
    int32_t line_step;         // outline: 1 solid, n every n-th point
    const uint8_t* colour;     // red, green, blue (tq-3d: its copy for the slot, not the instance's)
    int32_t render_effect;
    int32_t effect_level;
    int32_t flat_level;        // 0 plain colour .. 255 shaded by the normal
    tq_3d_dot_set dot;
};

extern tq_3d_face_param tq_3d_face_params[TQ3D_SLOTS];

// The work a tq-3d frame may do in one slot, in frames' worth of plain fill
// (a pixel of a flat face's bounding box costs 1). Faces, lines and sprites
// are priced by what they cover in the frame, weighted by their cost per
// pixel; the first that would go past the allowance ends the frame's
// drawing in that slot: it and everything after it are left out. A model of
// any face count that fills the frame, drawn in every style with both
// models and the merge, would otherwise cost faces x frame; within the
// allowance a frame costs a few tens of ms at 1920 x 1080 at most.
#define TQ3D_WORK_FRAMES 128
// A frame counts as at least 1920 x 1080 pixels: the faces' own costs do
// not shrink with the frame.
#define TQ3D_WORK_FRAME_MIN ((int64_t)1920 * 1080)
#define TQ3D_COST_FLAT 1      // per pixel of a face's bounding box
#define TQ3D_COST_TINT 8
#define TQ3D_COST_TEXTURE 16
#define TQ3D_COST_LINE 64     // per pixel of an anti-aliased line
#define TQ3D_COST_SPRITE 4    // per pixel of a dot sprite
#define TQ3D_COST_FACE 1024   // per face a style hands to its callback: sorting and the call
#define TQ3D_COST_CLIP 131072 // per face crossing the view's edges: copied and cut for every style

// What is left of each slot's allowance; negative (as at start) when no
// tq-3d frame is being drawn in the slot, and then nothing is counted.
extern int64_t tq_3d_work_left[TQ3D_SLOTS];
// Opens the slot's allowance for a frame of the current size (at least
// TQ3D_WORK_FRAME_MIN pixels) / closes it.
void tq_3d_work_open(int32_t slot);
void tq_3d_work_close(int32_t slot);
// Takes cost from the slot's allowance: false, and the allowance spent,
// when less is left (the caller then draws nothing). Always true while the
// allowance is closed.
bool tq_3d_work_take(int32_t slot, int64_t cost);
// The price of a face drawn by a filler: its corners' bounding box within
// the frame (with a row's set-up for each of its rows) times weight.
int64_t tq_3d_face_cost(const model3d_face* face, int64_t weight);
// The price of a line from (x0, y0) to (x1, y1): its longer side within the
// frame, times weight.
int64_t tq_3d_line_cost(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int64_t weight);

// A queued dot sprite.
struct tq_3d_item {
    int32_t x, y;       // screen point, the sprite's centre
    uint8_t colour;     // colour set 0..31
    uint8_t opacity;
    uint8_t size;       // size index 0..39
};

struct tq_3d_item_list {
    int32_t count;
    tq_3d_item item[TQ3D_ITEMS_MAX];
};

// Empty between passes: the dot style fills its slot's list, the drain
// empties it.
extern tq_3d_item_list tq_3d_items[TQ3D_SLOTS];

// The colour set (0..31) and size index (0..39) of a sprite of the set at the
// engine time now, for colour phase a, size phase b and camera depth cz. A
// zero period leaves its wave out.
void tq_3d_dot_eval(const tq_3d_dot_set* set, int32_t now, int32_t a, int32_t b, float cz, uint8_t* colour,
                    uint8_t* size);
// The sprite of the dot table for a colour set and size index.
const picture* tq_3d_dot_sprite(uint8_t colour, uint8_t size);

// Draws the slot's queued sprites whose centre lies inside the frame's margin
// (1 < x < W - 2, 0 < y < H - 2), in queue order, and empties the list.
void tq_3d_items_drain(uint32_t* frame, int32_t slot);

// The face callbacks (the channel is the slot).
int32_t tq_3d_face_outline(uint32_t* frame, int32_t channel, model3d_face* face);
int32_t tq_3d_face_flat(uint32_t* frame, int32_t channel, model3d_face* face);
int32_t tq_3d_face_flat_tint(uint32_t* frame, int32_t channel, model3d_face* face);
int32_t tq_3d_face_textured(uint32_t* frame, int32_t channel, model3d_face* face);
int32_t tq_3d_face_dots(uint32_t* frame, int32_t channel, model3d_face* face);

// Steps of the callbacks, on their own for the passes and the tests.
// The shaded colour of the flat styles: each byte x f / 256 with f from the
// flat level and the face normal's camera x.
void tq_3d_shade(const uint8_t* colour, int32_t flat_level, float normal_cx, uint8_t out[3]);
// The fold of the outline: moves the face's corners in place (level 0: none).
void tq_3d_fold(model3d_face* face, int32_t level);
// The wobbled copy of a face: corners copied into v and moved, face copied
// into out with its corner pointers at v.
void tq_3d_wobble(const model3d_face* face, int32_t level, model3d_face* out, model3d_vertex v[3]);
