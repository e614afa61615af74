/*
 * Owns the scene that the vexlogo drawing code reads: pictures, models, points with their drawing
 * order, mesh walks and motion curves. A full build empties the scene, loads the files, packs the
 * mask into points, walks the logo model and fills the curves, in that order. The functions that
 * build, set, free or search the scene take vexlogo_lock themselves, while the static helpers
 * expect it to be held already. When a picture or model is unusable, the points or walks that
 * depend on it are left empty.
 */
#include "sources/client_logo/vexlogo_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/picture_load.h"
#include "gfx/gfx_geom.h"
#include "gfx/gfxlib.h"
#include "platform/plat_rand.h"
#include "r3d/model3d_build.h"
#include "r3d/tds_reader.h"
#include "sources/client_logo/vexlogo_sample.h"
#include "sources/client_logo/vexlogo_walk.h"

picture vexlogo_pic_logo;
picture vexlogo_pic_point_color;
picture vexlogo_pic_colors;
picture vexlogo_pic_spare;
picture vexlogo_pic_mask;
model3d vexlogo_model_logo;
model3d vexlogo_model_b;
model3d vexlogo_model_c;

// Set only after the points and their order both exist, so a count above 0 means that both arrays
// can be read.
int32_t vexlogo_point_count;
vexlogo_point* vexlogo_points;
// Indices into vexlogo_points. The points themselves are never rearranged, so an index keeps
// naming the same point while the scene stands.
int32_t* vexlogo_order;
int32_t* vexlogo_walks;
size_t vexlogo_walk_entries;
r3d_mat4 vexlogo_matrix;
vexlogo_curve_point vexlogo_curve_rise[VEXLOGO_CURVE_ROOM];
vexlogo_curve_point vexlogo_curve_depth[VEXLOGO_CURVE_ROOM];
vexlogo_curve_point vexlogo_curve_turn[VEXLOGO_CURVE_ROOM];
vexlogo_curve_point vexlogo_curve_slide[VEXLOGO_CURVE_ROOM];
// Milliseconds since the instance's start, written by vexlogo_draw and read by the ribbon, both
// under the lock. With several instances it holds the time of whichever was drawn last.
float vexlogo_elapsed;
plat_mutex vexlogo_lock;

const char* const vexlogo_picture_files[5] = {
    "vexlogo\\vexlogo_sm.tga", "vexlogo\\vexlogo_sm_updateex.tga", "vexlogo\\colors.tga",
    "vexlogo\\spare.tga",      "vexlogo\\vexlogo_bw_sm.tga",
};
// Slot i receives file i of vexlogo_picture_files, so the two lists must keep the same order.
static picture* const picture_slots[5] = {&vexlogo_pic_logo, &vexlogo_pic_point_color, &vexlogo_pic_colors,
                                          &vexlogo_pic_spare, &vexlogo_pic_mask};

const char* const vexlogo_model_files[3] = {
    "vexlogo\\vexlogo2.3ds",
    "vexlogo\\model_b.3ds",
    "vexlogo\\model_c.3ds",
};
static model3d* const model_slots[3] = {&vexlogo_model_logo, &vexlogo_model_b, &vexlogo_model_c};

// The eased curves: six control points each, the first three holding the
// start value and the last three the end value.
struct curve_def {
    vexlogo_curve_point* table;
    int count;
    // Six pairs of x and y. The draw indexes the tables by step and reads only y, so the values
    // that count there are the second of each pair: the depth curve goes from 512 to 1024.
    double pts[12];
};
static const curve_def curve_defs[4] = {
    {vexlogo_curve_rise, 1024, {0, 770, 0, 770, 0.77, 770, 0.35, 1650, 1.0, 1650, 0.8, 1650}},
    {vexlogo_curve_depth, 1025, {0, 512, 0, 512, 0.17, 512, 0.15, 1024, 1.0, 1024, 0.8, 1024}},
    {vexlogo_curve_turn,
     1025,
     {0, 1.5707963265, 0, 1.5707963265, 0.77, 1.5707963265, 0.35, 0, 1.0, 0, 0.8, 0}},
    {vexlogo_curve_slide, 1025, {0, -512, 0, -512, 0.77, -512, 0.35, 0, 1.0, 0, 0.8, 0}},
};

// Frees the walks along with the points. Replacing the points therefore drops the walks as well,
// and they must be built again afterwards, as vexlogo_build_scene does.
static void points_free()
{
    free(vexlogo_points);
    free(vexlogo_order);
    free(vexlogo_walks);
    vexlogo_points = nullptr;
    vexlogo_order = nullptr;
    vexlogo_walks = nullptr;
    vexlogo_walk_entries = 0;
    vexlogo_point_count = 0;
}

// Puts the larger initial depth first. It looks the indices up in the current vexlogo_points, so
// that array must be in place and unchanged while a sort runs.
int vexlogo_point_depth_cmp(const void* a, const void* b)
{
    const float za = vexlogo_points[*(const int32_t*)a].z;
    const float zb = vexlogo_points[*(const int32_t*)b].z;
    return za > zb ? -1 : za < zb ? 1 : 0;
}

// The curves follow from their control points and the factorials alone:
// they are worked out once and copied at every later build, and worked out
// again should the factorials differ from those they were made with (a
// build before the engine set them up). Called with the lock held.
static void build_curves()
{
    static vexlogo_curve_point made[4][VEXLOGO_CURVE_ROOM];
    static double made_with[6];
    static bool have = false;
    // The first six factorials are compared byte for byte, as many as six control points need. The
    // statics here are shared by all callers and rely on the lock.
    if (!have || memcmp(made_with, gfx_factorials, sizeof made_with) != 0) {
        for (int32_t i = 0; i < 4; i++)
            gfx_bezier_curve(6, curve_defs[i].pts, curve_defs[i].count, &made[i][0].x);
        memcpy(made_with, gfx_factorials, sizeof made_with);
        have = true;
    }
    // Only count entries are copied, so the last used index is 1023 for the rise curve and 1024
    // for the other three.
    for (int32_t i = 0; i < 4; i++)
        memcpy(curve_defs[i].table, made[i], sizeof(vexlogo_curve_point) * (size_t)curve_defs[i].count);
}

// The drawing order of the points now held. The initial depths never change,
// so one stable sort serves every frame. Called with the lock held.
static bool order_points(int32_t count)
{
    // Both callers run points_free first, so no earlier order array is lost here. On failure they
    // free the points again, since points without an order cannot be drawn.
    if (!mem_alloc(&vexlogo_order, sizeof(int32_t) * (size_t)count, 1))
        return false;
    for (int32_t i = 0; i < count; i++)
        vexlogo_order[i] = i;
    // Being stable, the sort leaves points of equal depth in index order, so the same points give
    // the same picture.
    std::stable_sort(vexlogo_order, vexlogo_order + count,
                     [](int32_t a, int32_t b) { return vexlogo_point_depth_cmp(&a, &b) < 0; });
    return true;
}

// Replaces the points with a copy of the caller's, who keeps the original. The old array is freed
// before the copy, so points must not be vexlogo_points itself. A count of 0 or above the limit
// leaves the scene without points.
void vexlogo_scene_set(const vexlogo_point* points, int32_t count)
{
    std::lock_guard<plat_mutex> hold(vexlogo_lock);
    points_free();
    if (count <= 0 || count > VEXLOGO_POINT_LIMIT || !mem_alloc(&vexlogo_points, sizeof(vexlogo_point) * (size_t)count, 1))
        return;
    memcpy(vexlogo_points, points, sizeof(vexlogo_point) * (size_t)count);
    if (!order_points(count)) {
        points_free();
        return;
    }
    vexlogo_point_count = count;
    build_curves();
}

// Called with the lock held.
static void build_points(const picture* mask, const picture* colour)
{
    points_free();
    const int32_t w = frame_width, h = frame_height;
    vexlogo_grid grid;
    // The old points are already gone by now, so unusable pictures leave an empty scene rather
    // than the previous one.
    if (!vexlogo_grid_of(&grid, mask, colour, w, h)) {
        log_msg("WARNING (vexlogo) >> mask and colour need 32-bit pictures of at least %dx%d: no points", w, h);
        return;
    }
    // Room for the most discs the grid can give (at most the point limit); a
    // small picture writes only the first pages, so the rest is never
    // faulted in.
    const int32_t limit = vexlogo_sample_room(w, h, VEXLOGO_POINT_LIMIT);
    void* room = nullptr;
    if (!mem_alloc_untouched(&room, sizeof(vexlogo_sample) * (size_t)limit, 0))
        return;
    vexlogo_sample* samples = (vexlogo_sample*)room;
    int32_t count = 0;
    vexlogo_sample_mask(&grid, samples, &count, limit);
    // The lasting array is sized by the discs actually kept; the larger sample buffer lives only
    // until the end of this function.
    if (count > 0 && mem_alloc(&vexlogo_points, sizeof(vexlogo_point) * (size_t)count, 1)) {
        vexlogo_samples_to_points(vexlogo_points, samples, count, w, h);
        if (order_points(count))
            vexlogo_point_count = count;
        else
            points_free();
    } else {
        points_free();
    }
    free(samples);
}

void vexlogo_build_points(const picture* mask, const picture* colour)
{
    std::lock_guard<plat_mutex> hold(vexlogo_lock);
    build_points(mask, colour);
    build_curves();
}

// Called with the lock held.
static void build_walks()
{
    free(vexlogo_walks);
    vexlogo_walks = nullptr;
    vexlogo_walk_entries = 0;
    if (vexlogo_model_logo.object_count < 1 || !vexlogo_model_logo.objects)
        return;
    const model3d_object* o = &vexlogo_model_logo.objects[0];
    // Room is counted in entries, not bytes. The walk below must get the same steps and length as
    // this call, or the array would not fit what is written.
    const size_t room =
        vexlogo_walk_room(o, VEXLOGO_WALK_FACE_STEP, VEXLOGO_WALK_CORNER_STEP, VEXLOGO_WALK_LENGTH);
    if (room == 0 || !mem_alloc(&vexlogo_walks, room * sizeof(int32_t), 1))
        return;
    vexlogo_mesh_walk(vexlogo_walks, o, VEXLOGO_WALK_FACE_STEP, VEXLOGO_WALK_CORNER_STEP, VEXLOGO_WALK_LENGTH);
    vexlogo_walk_entries = room;
}

void vexlogo_build_walks()
{
    std::lock_guard<plat_mutex> hold(vexlogo_lock);
    build_walks();
}

// Empties points, walks, pictures and models, and resets the slots for the next load. The curves,
// the matrix and the elapsed time keep their values.
void vexlogo_scene_free()
{
    std::lock_guard<plat_mutex> hold(vexlogo_lock);
    points_free();
    for (picture* p : picture_slots) {
        dpack_picture_release(p);
        *p = {};
    }
    for (model3d* m : model_slots) {
        model3d_free(m);
        *m = {};
    }
}

void vexlogo_build_scene()
{
    // This takes the lock itself, so it comes before the lock is taken here. A draw that gets in
    // between finds no points and leaves its frame white.
    vexlogo_scene_free();
    std::lock_guard<plat_mutex> hold(vexlogo_lock);
    // The results are not tested here: the grid check and the object count decide later whether
    // there is something to build from.
    for (int32_t i = 0; i < 5; i++)
        dpack_load_picture(vexlogo_picture_files[i], picture_slots[i], -1, -1);
    for (int32_t i = 0; i < 3; i++)
        tds_load(vexlogo_model_files[i], model_slots[i]);
    build_points(&vexlogo_pic_mask, &vexlogo_pic_point_color);
    // Without points the walks start where converting none leaves the
    // generator, so they never depend on what ran before.
    if (vexlogo_point_count == 0)
        crt_srand(0x31337);
    build_walks();
    r3d_mat_identity(&vexlogo_matrix);
    r3d_mat_translate(&vexlogo_matrix, 0, 0, -70);
    build_curves();
}

// Finds the point whose projected position is nearest to x, y, or -1. The positions are those of
// the latest draw; a point that was not in front of the viewer then still has its older ones.
int32_t vexlogo_nearest_point(int32_t skip, float x, float y, int32_t min_dist, int32_t max_dist)
{
    std::lock_guard<plat_mutex> hold(vexlogo_lock);
    const int32_t count = vexlogo_point_count;
    if (count <= 0 || !vexlogo_points)
        return -1;
    float best = 9999999.0f;
    int32_t result = -1;
    auto scan = [&](int32_t from, int32_t to) {
        for (int32_t i = from; i < to; i++) {
            const float dx = vexlogo_points[i].sx - x, dy = vexlogo_points[i].sy - y;
            const float d = sqrtf(dx * dx + dy * dy);
            // Both distance limits are exclusive, so with min_dist 0 a point exactly at x, y is
            // passed over. Of equally near points the lowest index wins.
            if (d < best && (float)min_dist < d && d < (float)max_dist) {
                best = d;
                result = i;
            }
        }
    };
    if (skip < 0) {
        scan(0, count);
    } else {
        // With 10 points and skip 4 this covers 0 to 3 and the next scan 5 to 9. A skip of 10 or
        // more leaves none out.
        scan(0, std::min(skip, count));
        if (skip < count)
            scan(skip + 1, count);
    }
    return result;
}
