/*
 * Projects one loaded grid object six times a frame, copies the screen positions of its points
 * into six tables, and draws lines between entries of equal index. The command procedure loads the
 * model at init, fills the shared settings block at reset, and on render hands the instance's
 * settings and the engine time to gridconnect_render. The render clears the frame, has the tables
 * filled, then draws until the lines run out or the point budget is spent. Model and tables are
 * shared by all slots, so one lock spans projection and drawing, and loading takes it too.
 */
#include "sources/view3d/src_gridconnect.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "r3d/model3d_build.h"
#include "r3d/model3d_file.h"
#include "r3d/r3d_clip.h"
#include "r3d/r3d_math.h"
#include "r3d/scene/r3d_cull.h"
#include "r3d/scene/r3d_draw_faces.h"
#include "r3d/scene/r3d_transform.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_panel.h"

gridconnect_state gridconnect_block;
model3d gridconnect_model;
vec2 gridconnect_points[GRIDCONNECT_VIEWS][GRIDCONNECT_POINTS];
// Taken by gridconnect_load and gridconnect_render. gridconnect_project changes the shared matrix,
// vertices and tables without taking it, so a caller that may run beside a render has to hold it.
plat_mutex gridconnect_lock;

#define GRIDCONNECT_QUARTER 1.5707964f
#define GRIDCONNECT_LINE_OPACITY 64
// The line points a frame may draw, in frames' worth: the points of each
// line within the frame are counted, and the first line that would go past
// ends the frame (the camera distance and the turn can make the lines many
// frames long).
#define GRIDCONNECT_WORK_FRAMES 1

void gridconnect_load()
{
    // Keeps the model from being freed while a render on another thread is using it. A file that
    // does not load leaves no object, and gridconnect_project then returns 0.
    std::lock_guard<plat_mutex> hold(gridconnect_lock);
    model3d_free(&gridconnect_model);
    model3d_load(GRIDCONNECT_MODEL, &gridconnect_model);
}

static int32_t outline(uint32_t* frame, int32_t, model3d_face* face)
{
    static const uint8_t white[3] = {255, 255, 255};
    gfx_face_outline_aa_alpha(frame, face, white, 255);
    return 0;
}

// pi x sin(2 pi (t mod period) / period), the remainder through a float.
static float swing(int32_t t, int32_t period)
{
    // With period 50000 the result is pi at t = 12500, 0 at 25000 and -pi at 37500, so the object
    // turns half a revolution each way.
    const double r = (double)(float)(t % period);
    return (float)(SRC_PI * std::sin(SRC_TWO_PI * r / (double)period));
}

// Moves the object into view k's place on the cube (k >= 1), each step
// acting in the model's own frame before all earlier ones.
static void place_view(r3d_mat4* m, int32_t k)
{
    // The matrix carries over from view to view, so the cases work only in the order 0 to 5. Cases
    // 1, 3 and 5 go 200 along the current y axis to the opposite face; 2 and 4 go to a
    // neighbouring face and add a quarter turn, which points y across the cube again. View 0 falls
    // to the default and keeps the starting place.
    switch (k) {
    case 1:
        r3d_mat_translate(m, 0, -200, 0);
        break;
    case 2:
        r3d_mat_translate(m, 0, 100, -100);
        r3d_mat_rotate_x(m, GRIDCONNECT_QUARTER);
        break;
    case 3:
    case 5:
        r3d_mat_translate(m, 0, 200, 0);
        break;
    case 4:
        r3d_mat_translate(m, 100, -100, 0);
        r3d_mat_rotate_z(m, GRIDCONNECT_QUARTER);
        break;
    default:
        break;
    }
}

int32_t gridconnect_project(int32_t slot, int32_t distance, int32_t t)
{
    if (gridconnect_model.object_count < 1 || !gridconnect_model.objects)
        return 0;
    model3d_object* o = &gridconnect_model.objects[0];
    r3d_set_near_clip(slot, 10);
    r3d_set_far_clip(slot, 2000);
    r3d_set_face_callback(slot, outline);
    r3d_mat4 camera;
    r3d_mat_identity(&camera);
    r3d_mat_translate(&camera, 0, 100, (float)distance);
    r3d_mat_identity(&o->matrix);
    r3d_mat_translate(&o->matrix, 0, 100, 0);
    // The three periods of 50, 40 and 30 seconds first coincide after 600 seconds, when the whole
    // motion repeats.
    r3d_mat_rotate_x(&o->matrix, swing(t, 50000));
    r3d_mat_rotate_y(&o->matrix, swing(t, 40000));
    r3d_mat_rotate_z(&o->matrix, swing(t, 30000));
    int32_t n = 0;
    for (int32_t k = 0; k < GRIDCONNECT_VIEWS; k++) {
        place_view(&o->matrix, k);
        // Each view overwrites the screen positions in the same vertices, so they must be copied
        // to table k before the next round.
        r3d_cull_build_lists(slot, o, &camera);
        r3d_transform_listed(o, &camera);
        r3d_project_listed(o);
        n = 0;
        for (int32_t i = 0; i < o->vertex_count && n < GRIDCONNECT_POINTS; i++) {
            const model3d_vertex& v = o->vertices[i];
            // Skips the vertex records that are not points. Every view walks the same object in
            // the same order, so index n means the same grid point in all six tables and the last
            // count serves for all of them.
            if (v.kind != R3D_VERTEX_POINT)
                continue;
            gridconnect_points[k][n++] = {(float)v.sx, (float)v.sy};
        }
    }
    return n;
}

void gridconnect_pair_line(vec2 a, vec2 b, double fx, double fy, int32_t out[4])
{
    // A positive factor pulls the ends toward each other. For a.x = 100 and b.x = 60, fx = 0 gives
    // 100 and 60, 0.5 gives 80 and 80, 1 swaps the ends, and -1 gives 140 and 20, three times the
    // length.
    const float dx = a.x - b.x, dy = a.y - b.y;
    const float ox = (float)(fx * dx), oy = (float)(fy * dy);
    out[0] = engine_trunc32(a.x - ox);
    out[1] = engine_trunc32(a.y - oy);
    out[2] = engine_trunc32(b.x + ox);
    out[3] = engine_trunc32(b.y + oy);
}

// Draws one line unless it would take the frame's points past the budget;
// false then, and nothing more is to be drawn.
static bool line(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb pen, int64_t* work,
                 int64_t budget)
{
    // Clipping works on copies because only the count needs the clipped ends; the line is drawn
    // from the original ones, so its slope is not altered by rounding at the frame's edge.
    int32_t cx0 = x0, cy0 = y0, cx1 = x1, cy1 = y1;
    if (r3d_clip_line(&cx0, &cy0, &cx1, &cy1) == 0) {
        // The longer axis decides the count: a clipped line from (0, 0) to (99, 40) costs 100
        // points. A line with nothing inside the frame costs none.
        const int64_t dx = std::llabs((int64_t)cx1 - cx0), dy = std::llabs((int64_t)cy1 - cy0);
        *work += (dx > dy ? dx : dy) + 1;
        // The sum already includes the refused line here, which is why the callers return the
        // budget and not the sum.
        if (*work > budget)
            return false;
    }
    gfx_line_aa(frame, x0, y0, x1, y1, pen, GRIDCONNECT_LINE_OPACITY, 0);
    return true;
}

int64_t gridconnect_render(const gridconnect_state* st, uint32_t* frame, int32_t slot, int32_t t)
{
    std::lock_guard<plat_mutex> hold(gridconnect_lock);
    // The colour arrays run red, green, blue, while the record stores blue first.
    const uint8_t bg[3] = {(uint8_t)st->col_bg_r, (uint8_t)st->col_bg_g, (uint8_t)st->col_bg_b};
    const uint8_t pen[3] = {(uint8_t)st->col_pen_r, (uint8_t)st->col_pen_g, (uint8_t)st->col_pen_b};
    gfx_fill(frame, bg);
    // Without a model n is 0, both loops are empty and the frame stays plain background.
    const int32_t n = gridconnect_project(slot, st->distance, t);
    const vec2(&p)[GRIDCONNECT_VIEWS][GRIDCONNECT_POINTS] = gridconnect_points;
    const int64_t budget = GRIDCONNECT_WORK_FRAMES * (int64_t)frame_width * frame_height;
    int64_t work = 0;
    if (st->type == 0) {
        static const int32_t pairs[3][2] = {{0, 1}, {2, 3}, {4, 5}};
        for (const auto& pr : pairs)
            for (int32_t j = 0; j < n; j++) {
                // Each index runs 10 time units ahead of the one before, so the breathing travels
                // through the grid as a wave. The sum is 64-bit so that it cannot overflow at late
                // times.
                const int64_t u = (int64_t)t + 10 * j;
                int32_t e[4];
                gridconnect_pair_line(p[pr[0]][j], p[pr[1]][j], std::sin(src_wave_angle(u, 3000)),
                                      std::sin(src_wave_angle(u, 4000)), e);
                if (!line(frame, e[0], e[1], e[2], e[3], pen, &work, budget))
                    return budget;
            }
    } else if (st->type == 1) {
        // No two consecutive views are opposite faces (0-1, 2-3, 4-5), so each side of the ring
        // joins neighbours. With the points in the outer loop, a spent budget leaves whole rings
        // for the earlier points.
        static const int32_t ring[6][2] = {{0, 2}, {2, 4}, {4, 1}, {1, 3}, {3, 5}, {5, 0}};
        for (int32_t j = 0; j < n; j++)
            for (const auto& r : ring) {
                const vec2 a = p[r[0]][j], b = p[r[1]][j];
                if (!line(frame, engine_trunc32(a.x), engine_trunc32(a.y), engine_trunc32(b.x), engine_trunc32(b.y),
                          pen, &work, budget))
                    return budget;
            }
    }
    return work;
}

#define S gridconnect_state
// Limits for type and distance match those of the panel controls below; the record's two unused
// words have no row.
static const src_line line_rows[] = {
    SRC_I32(S, "type", type, 0, 1),
    SRC_I32(S, "col_bg_r", col_bg_r, 0, 255),
    SRC_I32(S, "col_bg_g", col_bg_g, 0, 255),
    SRC_I32(S, "col_bg_b", col_bg_b, 0, 255),
    SRC_I32(S, "col_pen_r", col_pen_r, 0, 255),
    SRC_I32(S, "col_pen_g", col_pen_g, 0, 255),
    SRC_I32(S, "col_pen_b", col_pen_b, 0, 255),
    SRC_I32(S, "distance", distance, -1000, 1000),
};
#undef S
const src_line_table gridconnect_lines = {line_rows, (int32_t)(sizeof line_rows / sizeof line_rows[0]),
                                                 nullptr};

static void defaults()
{
    // Writes the shared block, not the instance in a slot.
    gridconnect_state& b = gridconnect_block;
    b.type = 0;
    b.col_bg_b = b.col_bg_g = b.col_bg_r = 0;
    b.col_pen_b = b.col_pen_g = b.col_pen_r = 192;
    b.distance = -150;
}

#define B gridconnect_block
static gui_palette palettes[] = {
    SRC_PALETTE(&B.col_bg_r, &B.col_bg_g, &B.col_bg_b),
    SRC_PALETTE(&B.col_pen_r, &B.col_pen_g, &B.col_pen_b),
};
// The controls point into gridconnect_block, whereas the render reads the record that src_instance
// returns.
static src_panel_slider dist = SRC_SLIDER_SIZED(1, 12, "dist", 4, 8, -1000, 1000, &B.distance);
static gui_number type_number = {"#0e#~169~~170~TYPE", 0, 1, &B.type, -1, SRC_PANEL_HELP, -1};
#undef B
static const src_panel_element elements[] = {
    {1, 0, &palettes[0], GUI_KIND_PALETTE},
    {7, 0, &palettes[1], GUI_KIND_PALETTE},
    {1, 12, &dist.slider, GUI_KIND_SLIDER},
    {1, 10, &type_number, GUI_KIND_NUMBER},
};
static src_panel gridconnect_panel;

void src_gridconnect_proc(uint8_t cmd, module_ctx* ctx)
{
    // May be null, so the commands that need an instance test it; init, reset and the panel do
    // without one.
    gridconnect_state* st = src_instance<gridconnect_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        gridconnect_load();
        break;
    case MOD_CMD_RESET:
        defaults();
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            gridconnect_render(st, *ctx->target, ctx->slot, engine_time_ms);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&gridconnect_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            src_lines_load(&gridconnect_lines, st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        src_panel_build_one(&gridconnect_panel, "BLACK", nullptr, 0, elements,
                            (int32_t)(sizeof elements / sizeof elements[0]), ctx);
        break;
    default:
        break;
    }
    // Runs after every command, including those the switch ignores.
    src_report(ctx, gridconnect_block);
}
