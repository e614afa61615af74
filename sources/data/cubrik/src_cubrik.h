// The voxel editor source: objects built of isometric boxes in the shared
// voxel grid, drawn back to front. The panel moves a cursor through the
// grid and stamps a brush box there, edits a 32-entry face palette, copies,
// merges, deletes and moves whole objects, and saves and loads the voxel
// file. The mouse pans the view. The three colour levels of the black
// source are kept (keys, knobs, lines) but not drawn.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "r3d/vec2.h"
#include "sources/data/cubrik/cubrik_grid.h"
#include "sources/frame/src_levels.h"

struct cubrik_state {
    float scale;   // pixels per grid unit
    src_levels levels;
    int32_t view_x, view_y;   // view offset in pixels
    vec2 template_quads[3][4];   // the template cube: right, left, top
    izo_cell saved_cell;   // the cursor's cell as it was before the stamp
    int32_t cursor_x, cursor_y, cursor_z;
    int32_t brush_x, brush_y, brush_z;
    int32_t selected;   // the cursor's cell index
    int32_t brush_object;
    int32_t item;
    int32_t brush_colour;
    int32_t brush_id;
    int32_t brush_shade;
    uint8_t copy_dir;   // cubrik_dir
    int32_t copy_distance;
    int32_t edit_index;
    int32_t edit_right[3];   // blue, green, red
    int32_t edit_left[3];
    int32_t edit_top[3];
    cubrik_palette palette;
    int32_t os;   // source object of copy, merge, delete and move
    int32_t oe;   // target object of copy and merge
    uint8_t step8;
    uint32_t load_ticket;   // of the voxel load this instance asked for and ticks on
};

extern cubrik_state cubrik_block;
struct src_line_table;
extern const src_line_table cubrik_lines;

void src_cubrik_proc(uint8_t cmd, module_ctx* ctx);

// Panel operations, on the static block and the grid.
enum { CUBRIK_AXIS_X = 0, CUBRIK_AXIS_Y = 1, CUBRIK_AXIS_Z = 2 };
void src_cubrik_cursor_move(int32_t axis, int32_t value);
void src_cubrik_stamp();
void src_cubrik_pick(int32_t k);
void src_cubrik_link_edit(int32_t index);
void src_cubrik_link_object(int32_t index);
void src_cubrik_link_move(int32_t index);
// The number controls' get and set.
int32_t cubrik_get_colour();
void cubrik_set_colour(int32_t v);
int32_t cubrik_get_shade();
void cubrik_set_shade(int32_t v);
int32_t cubrik_get_id();
void cubrik_set_id(int32_t v);
int32_t cubrik_get_edit_index();
void cubrik_set_edit_index(int32_t v);
int32_t cubrik_get_object();
void cubrik_set_object(int32_t v);
int32_t cubrik_get_item();
void cubrik_set_item(int32_t v);
// Puts the cell under an instance's cursor back into the grid.
void cubrik_put_back(const cubrik_state* st);
// Command 2: the instance that asked for the load under way does a share of
// it and, once it is read, takes the palette entries read and the cursor's
// cell from the loaded grid, and stamps. A load whose instance has not
// ticked while others ticked CUBRIK_ORPHAN_TICKS times is stopped.
void cubrik_tick(cubrik_state* st);
#define CUBRIK_ORPHAN_TICKS 16
void cubrik_build_panel(module_ctx* ctx);

// Drawing (command 4): clears the frame and draws the grid levels 0..127
// back to front, then the red highlight round the cursor's cell.
void src_cubrik_render(cubrik_state* st, uint32_t* frame);
// A box whose front-bottom corner is (x, y): its three faces filled and
// outlined in palette entry entry's three face colours.
void src_cubrik_box(const cubrik_state* st, uint32_t* frame, int32_t x, int32_t y, float a, float b, float h,
                    int32_t entry);
// The box's twelve edges only, in one colour (red, green, blue).
void src_cubrik_box_outline(uint32_t* frame, int32_t x, int32_t y, float a, float b, float h, const uint8_t rgb[3]);
void src_cubrik_template_quads(cubrik_state* st, int32_t n);
// Fills the template cube's faces at (x, y), scale / 100 of its size: the
// right face in rgb, the left with red 0, the top with blue 0 too (rgb is
// left so).
void src_cubrik_template_draw(const cubrik_state* st, uint32_t* frame, float x, float y, float scale, uint8_t rgb[3]);
// The work a frame may do, in filled pixels whatever the render size (100
// frames of 1920 x 1080, about 35 ms): the first box that would go past
// ends the drawing of cells (the highlight is still drawn). A box counts
// the pixels of its bounding box in the frame and CUBRIK_BOX_WORK more (a
// quarter of that when it lies wholly outside).
#define CUBRIK_WORK_MAX (100.0 * 1920 * 1080)
#define CUBRIK_BOX_WORK 8192
