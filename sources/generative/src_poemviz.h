// The poemviz source: one text of "poemviz\list.txt" at a time as a cloud of
// words in space. Every word is its own glyph picture at a point of a cube
// 1024 units wide; the cloud turns, drifts, breathes and fades with the
// engine time and is drawn in perspective, the words optionally joined by
// lines and ringed by circles. Ctrl + a text's key, Q and W or the panel pick
// the text; keys 1 to 4 rearrange its words.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/generative/text_list.h"

enum poemviz_layout : int32_t {
    POEMVIZ_LAYOUT_WALK = 0,
    POEMVIZ_LAYOUT_SCATTER = 1,
    POEMVIZ_LAYOUT_GRID = 2,
    POEMVIZ_LAYOUT_WIDE = 3,
};

// The layer slots that have a work picture; other slots draw a cleared frame.
#define POEMVIZ_WORK_SLOTS 4

struct poemviz_state {
    int32_t text_index;   // -1: none
    int32_t layout;
    int32_t show_start;
    int32_t time_show;
    int32_t x, y;
    uint8_t show;
    // Scratch of the render.
    float angle_x, angle_y, angle_z;
    float offset_x, offset_y, offset_z;
    float cur_scale;
    int32_t alfa_max, alfa_freq, alfa_fmul, alfa_amp;
    int32_t scale, scale_time, scale_fmul, scale_amp;
    int32_t hor_s, hor_e;
    int32_t pos_x, pos_xs, pos_xa, pos_y, pos_ys, pos_ya, pos_z, pos_zs, pos_za;
    int32_t rot_x, rot_xs, rot_xa, rot_xadd, rot_y, rot_ys, rot_ya, rot_yadd, rot_z, rot_zs, rot_za, rot_zadd;
    int32_t shift_x, shift_y, shift_z;
    // Scratch of the render.
    float depth_min, depth_max;
    float box_min_x, box_max_x, box_min_y, box_max_y;
    uint8_t global_z, line, circ, circ_full, alfa_inv, alfa_mid, line_alfa_glob, circ_alfa_glob;
    int32_t line_alfa, circ_alfa, line_n, line_scale, circ_scale;
    int32_t mid_x, mid_y;
    int32_t mid_x_freq, mid_x_fmul, mid_x_amp, mid_y_freq, mid_y_fmul, mid_y_amp;
    int32_t font_scale, font_scale_freq, font_scale_fmul, font_scale_amp;
    uint8_t col1[3], col2[3], col3[3], col4[3];   // red, green, blue
    uint8_t col_grad, grad_type, grad_swap;
    int32_t param1, param2;
};

extern poemviz_state poemviz_block;
struct src_line_table;
extern const src_line_table poemviz_lines;
// The work pictures of layer slots 0 to 3 (2 x render width by half the
// render height, 8-bit): a word's glyphs scaled for drawing.
extern picture poemviz_work[POEMVIZ_WORK_SLOTS];

// Where the render put a word this frame: after turning and moving (tx, ty,
// tz) and on the screen (sx, sy). Each layer slot has its own array, one
// entry per word of the text it shows.
struct poemviz_point {
    float tx, ty, tz, sx, sy;
};
struct poemviz_points {
    poemviz_point* points;
    int32_t capacity;
};
extern poemviz_points poemviz_slot_points[POEMVIZ_WORK_SLOTS];
// Grows every slot's array to the most words of any text (engine thread,
// while no render runs). 0 when memory ran out.
int poemviz_points_reserve();

void src_poemviz_proc(uint8_t cmd, module_ctx* ctx);

// The words of the state's text, or null.
poemviz_word* poemviz_words(const poemviz_state* st);
// Places the words of the state's text by layout (0 to 3) and records it.
void poemviz_apply_layout(poemviz_state* st, int32_t layout);
// Drifts and wraps the words of the state's text by t ms.
void poemviz_tick(poemviz_state* st, int32_t t);
// One line into the state.
void poemviz_load(poemviz_state* st, const char* line);
void poemviz_save(const poemviz_state* st, line_writer writer);

// The frame for a slot at the engine time: cleared, then the text's words.
void poemviz_render(poemviz_state* st, int32_t slot, uint32_t* frame);
// Most pixels the glyphs, discs, circles and lines of one frame may touch,
// in frames of the render size: what lies past it is left out. Turning and
// projecting a word counts as POEMVIZ_WORD_WORK pixels (it walks the word
// list, a cache miss a word, and takes several sines), spent before any
// drawing: a text of many words shows its first ones.
#define POEMVIZ_FRAME_ALLOWANCE 4
#define POEMVIZ_WORD_WORK 256

void poemviz_build_panels(module_ctx* ctx);
// The text control's text for the static block.
const char* poemviz_text_label(void* arg, uint8_t* force);
// Panel callbacks (on the static block).
void poemviz_reset_pos();
void poemviz_reset_rot();
void poemviz_reset_shift();
void poemviz_reset_scales();
void poemviz_take_colors();
void poemviz_layout_click(int32_t index);

// Test seam: releases the work pictures and the slots' arrays.
void poemviz_forget();
