/*
 * Looks the instance's type up in the styles table, clears the buffers that row names and runs its
 * function. A style function puts its values into the extra3d_ globals, builds the object's
 * matrix, calls project, then calls draw once per face callback. The callbacks receive just the
 * target, channel and face, so everything else reaches them through those globals, which have to
 * be set before draw. Several draws can share one project. Values that advance with the ticks,
 * such as face_first and figure_z, come from extra3d_state.
 */
#include "sources/extra3d/extra3d_render.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "app/glshader.h"
#include "gfx/gfx_fill.h"
#include "gfx/pix_ops.h"
#include "r3d/r3d_math.h"
#include "r3d/scene/r3d_cull.h"
#include "r3d/scene/r3d_transform.h"
#include "sources/extra3d/extra3d_faces.h"
#include "sources/extra3d/extra3d_models.h"
#include "sources/extra3d/src_extra3d.h"
#include "sources/frame/src_frame.h"

float extra3d_reveal;
float extra3d_sweep_x;
// Indexed by slot, unlike the single values below. The walk code bounds its table index by this
// object's face count, so the object and the walk table of a slot must belong to the same model.
model3d_object* extra3d_slot_object[EXTRA3D_SLOTS];
const int32_t* extra3d_slot_walks[EXTRA3D_SLOTS];
float extra3d_slot_amount[EXTRA3D_SLOTS];
// One of the stamp tables, indexed by face: the engine time at which the face window first reached
// a face, 0 while it has not.
int32_t* extra3d_face_times;
int32_t extra3d_face_first;
int32_t extra3d_face_window;
int32_t extra3d_fly_ms;
int32_t extra3d_fly_shrink;

// Filled by position, so the order here has to match the member order of extra3d_face_set.
extra3d_face_set extra3d_faces = {
    extra3d_face_streaks,       extra3d_face_graded_reveal,      extra3d_face_graded_band, extra3d_face_shade_map,
    extra3d_face_black,         extra3d_face_curve_outline,      extra3d_face_curve_explode,
    extra3d_face_curve_explode_front, extra3d_face_spike,        extra3d_face_walks_window,
    extra3d_face_walks_tumble,  extra3d_face_walk_cycle,         extra3d_face_walks_plane,
};

extra3d_calls extra3d_call = {glshaders_select};

namespace {

const float PI_F = 3.1415927f;
const float HALF_PI_F = 1.5707964f;
// The double constants keep the angle sums in double precision until the single cast to float at
// the matrix call.
const double HALF_PI = 1.5707963265;
const double QUARTER_PI = 0.78539816325;
const double EIGHTH_PI = 0.392699081625;
const double SIXTEENTH_PI = 0.1963495408125;
const double THIRTY_SECOND_PI = 0.09817477040625;

// What a style draws with.
struct pass {
    extra3d_state* st;
    int32_t slot;
    uint32_t* frame;
    uint32_t* scratch_a;   // styles 1 and 4
    uint32_t* scratch_b;
    int32_t t;     // engine time
    float tf;      // t as a float
    float since;   // t - start time (the difference in 32 bits) as a float
};

// The face window's first face from a float that may have grown without a
// wrap (a model without faces).
int32_t window_first(float v)
{
    return engine_trunc32(v);
}

void clip(int32_t slot, int32_t near, int32_t far)
{
    r3d_set_near_clip(slot, near);
    r3d_set_far_clip(slot, far);
}

// Works from the matrix and clip range set beforehand, so a style that changes either calls this
// again before its next draw.
void project(int32_t slot, model3d_object* o)
{
    r3d_cull_simple(slot, o, &extra3d_camera);
    r3d_transform_all(o, &extra3d_camera, nullptr);
    r3d_project_all(o);
}

// Replaces the slot's callback, then walks the faces once. Calling it repeatedly after one project
// layers several callbacks over the same pose, in call order.
void draw(uint32_t* target, int32_t slot, model3d_object* o, r3d_face_callback cb)
{
    r3d_set_face_callback(slot, cb);
    r3d_draw_faces(target, slot, o);
}

// Style 0: the head revealed by depth.
void style_head_reveal(pass& p)
{
    model3d_object* o = extra3d_object(EXTRA3D_HEAD);
    extra3d_reveal = p.since / 200.0f;
    clip(p.slot, 0, 1000);
    r3d_mat_identity(&o->matrix);
    r3d_mat_scale_w(&o->matrix, 0.5f);
    r3d_mat_translate(&o->matrix, 0, -0.5f, 0);
    // Tilts by 0.2 radians a second: at 1000 ms the angle is 0.005 - 0.2 = -0.195.
    r3d_mat_rotate_x(&o->matrix, (float)(0.005 - (double)(p.since / 5000.0f)));
    project(p.slot, o);
    draw(p.frame, p.slot, o, extra3d_faces.streaks);
    draw(p.frame, p.slot, o, extra3d_faces.graded_reveal);
}

// Styles 1 and 4: seven spinning heads drawn into the scratch frames, then
// layer 0's previous frame bent by scratch A and scratch B added on top.
void heads_as_map(pass& p, bool flying)
{
    // The position i in this list, not the offset, picks the stamp table and face_first entry: the
    // centre head is i = 6. The seven entries match EXTRA3D_WINDOWS, which start_style and
    // extra3d_tick loop over.
    static const int32_t offsets[7] = {-3, -2, -1, 3, 2, 1, 0};
    model3d_object* o = extra3d_object(EXTRA3D_HEAD);
    // Asking also marks layer 0 as read by this slot, which keeps the engine preparing that
    // picture, so the call is made on each render.
    uint32_t* prev = src_layer_prev(p.slot, 0);
    clip(p.slot, 0, 1000);
    if (flying)
        extra3d_slot_object[p.slot] = o;
    for (int32_t i = 0; i < 7; i++) {
        const int32_t l = offsets[i], al = abs(l);
        if (flying) {
            extra3d_slot_walks[p.slot] = extra3d_walk_tables[EXTRA3D_HEAD];
            extra3d_face_times = extra3d_stamp_tables[i];
            extra3d_face_first = window_first(p.st->face_first[i]);
            extra3d_face_window = 5;
            extra3d_fly_ms = 200;
            extra3d_fly_shrink = 1;
            // From 0.25 for the centre head to 1.0 for the outermost pair.
            extra3d_slot_amount[p.slot] = (float)(0.25 * al + 0.25);
        }
        r3d_mat_identity(&o->matrix);
        // The copies form a V that opens away from the centre: offset -2 lands at x -18, y 7, z
        // 30, and the centre at 0, -2, -30.
        r3d_mat_translate(&o->matrix, 9.0f * (float)l, (float)(4.5 * al - 2), 30.0f * (float)al - 30.0f);
        // Neighbours start 45 degrees apart, and the outer heads spin slower: a full turn takes
        // 6.4 s at the centre (32 x 200 ms) and 16 s at offset 3 (32 x 500 ms).
        r3d_mat_rotate_y(&o->matrix, (float)((double)l * QUARTER_PI + (double)p.tf * SIXTEENTH_PI / (100 * al + 200)));
        project(p.slot, o);
        // The displacement map gets just the middle three heads, and the next callback the middle
        // five, while the curves below are drawn for all seven.
        if (al <= 1)
            draw(p.scratch_a, p.slot, o, extra3d_faces.shade_map);
        if (al <= 2)
            draw(p.scratch_b, p.slot, o, extra3d_faces.black);
        if (flying) {
            draw(p.scratch_b, p.slot, o, extra3d_faces.curve_explode);
            draw(p.scratch_b, p.slot, o, extra3d_faces.walks_window);
        } else {
            draw(p.scratch_b, p.slot, o, extra3d_faces.curve_outline);
        }
    }
    // The displacement needs a previous frame apart from the one drawn.
    bool displace = prev && prev != p.frame && (flying || p.st->frame_count != 0);
    if (displace)
        pix_displace(p.frame, prev, p.scratch_a, 128);
    // Raised after the test above, so the first style 1 frame after a reset skips the
    // displacement. Style 3 raises the same counter, and changing the type does not zero it.
    if (!flying)
        p.st->frame_count++;
    pix_add_fold_mix(p.frame, p.scratch_b, 128, -1);
}

void style_heads_map(pass& p)
{
    heads_as_map(p, false);
}

void style_heads_flying(pass& p)
{
    heads_as_map(p, true);
}

// Style 2: four figures, from model 4 down to model 1, coming from behind
// the camera.
void style_figures(pass& p)
{
    // Figure k pairs with model k + 1, stamp table k and face_first[k]; start_style and
    // extra3d_tick use the same pairing, so change them together.
    for (int32_t k = EXTRA3D_FIGURES - 1; k >= 0; k--) {
        const int32_t m = k + 1;
        if (extra3d_face_count(m) == 0)
            continue;
        model3d_object* o = extra3d_object(m);
        extra3d_slot_walks[p.slot] = extra3d_walk_tables[m];
        extra3d_slot_object[p.slot] = o;
        extra3d_face_times = extra3d_stamp_tables[k];
        extra3d_face_first = window_first(p.st->face_first[k]);
        extra3d_face_window = 15;
        extra3d_fly_ms = 60;
        extra3d_fly_shrink = 0;
        clip(p.slot, 0, 1000);
        // The tick adds 0.1 per ms to figure_z. Figure 0 starts at -75, so d goes from -150 to 0
        // in 1.5 s; figure 3 starts at -975 and needs 10.5 s.
        const float d = p.st->figure_z[k] - 75.0f;
        // Still behind: its faces start over once it comes near.
        if (d < -75.0f)
            extra3d_stamps_clear(k, o->face_count);
        // Stays at 1 until the figure passes depth 0, then grows with the square root of the
        // depth: d = 250 gives 2. The test also keeps a negative d out of sqrtf.
        const float e = d < 0 ? 1.0f : 1.0f + sqrtf(d / 250.0f);
        extra3d_slot_amount[p.slot] = d > 550.0f ? e + (e - 550.0f) / 100.0f : e;
        r3d_mat_identity(&o->matrix);
        r3d_mat_translate(&o->matrix, 0, -0.5f, d);
        r3d_mat_rotate_y(&o->matrix, PI_F);
        // The roll starts at -22.5 degrees, is level about 3.9 s after the reset and keeps turning
        // at 0.1 radians a second.
        r3d_mat_rotate_z(&o->matrix, (float)((double)(p.since / 10000.0f) - EIGHTH_PI));
        project(p.slot, o);
        draw(p.frame, p.slot, o, extra3d_faces.curve_explode);
        // The window pass uses a near plane of 100 instead of 0, and the second project is what
        // applies it. This pass also stamps the faces it draws.
        clip(p.slot, 100, 1000);
        project(p.slot, o);
        draw(p.frame, p.slot, o, extra3d_faces.walks_window);
    }
}

// Style 3: the second head with spikes, drawing away; GL shader 3.
void style_head_spikes(pass& p)
{
    model3d_object* o = extra3d_object(EXTRA3D_HEAD2);
    extra3d_slot_object[p.slot] = o;
    clip(p.slot, 0, 1000);
    extra3d_slot_walks[p.slot] = extra3d_walk_tables[EXTRA3D_HEAD2];
    extra3d_face_times = extra3d_stamp_tables[0];
    extra3d_face_first = window_first(p.st->face_first[0]);
    extra3d_face_window = 15;
    extra3d_fly_ms = 800;
    extra3d_fly_shrink = 0;
    extra3d_slot_amount[p.slot] = p.since / 10000.0f;
    // Minus the time since the reset, less 4050 ms, so the sway starts partway through its swing.
    // The unsigned subtraction keeps it right when the engine time wraps.
    const int32_t back = (int32_t)((uint32_t)p.st->start_time - (uint32_t)p.t - 4050u);
    const float u = (float)back / 2000.0f;
    r3d_mat_identity(&o->matrix);
    // Starts at depth -10 and moves one unit every 300 ms, passing 0 after 3 s.
    r3d_mat_translate(&o->matrix, 0, -0.25f, p.since / 300.0f - 10.0f);
    r3d_mat_rotate_y(&o->matrix, sinf(u) * 0.125f);
    // Adding half pi puts this nod a quarter cycle ahead of the turn above, so the head circles
    // rather than rocking along one line. One cycle takes about 12.6 s.
    r3d_mat_rotate_x(&o->matrix, (float)(sin((double)u + HALF_PI) * 0.0625 + THIRTY_SECOND_PI));
    project(p.slot, o);
    // The spikes read stamps that the window pass writes two draws later, so a newly reached face
    // grows its spike from the next frame on.
    draw(p.frame, p.slot, o, extra3d_faces.spike);
    draw(p.frame, p.slot, o, extra3d_faces.curve_explode_front);
    draw(p.frame, p.slot, o, extra3d_faces.walks_window);
    extra3d_call.shader_select(3);
    p.st->frame_count++;
}

// Style 5: the head with a sweeping band, seen from the side "phase" picks.
void style_head_band(pass& p)
{
    model3d_object* o = extra3d_object(EXTRA3D_HEAD);
    extra3d_slot_walks[p.slot] = extra3d_walk_tables[EXTRA3D_HEAD];
    extra3d_slot_object[p.slot] = o;
    const float back = -p.since / 20.0f;
    // Falls from 0 by 50 each second; the cap of 20 matters just when since is negative.
    extra3d_slot_amount[p.slot] = back < 20.0f ? back : 20.0f;
    extra3d_sweep_x = p.st->sweep;
    clip(p.slot, 0, 1000);
    float x = 0, a = 0;
    // Phase 0 and anything above 3 keep the unturned, centred view.
    switch (p.st->phase) {
    case 1:
        x = -3;
        a = -HALF_PI_F;
        break;
    case 2:
        x = 3;
        a = HALF_PI_F;
        break;
    case 3:
        a = PI_F;
        break;
    default:
        break;
    }
    r3d_mat_identity(&o->matrix);
    r3d_mat_scale_w(&o->matrix, 0.5f);
    r3d_mat_translate(&o->matrix, x, -0.5f, 10);
    r3d_mat_rotate_x(&o->matrix, (float)((double)(sinf(p.tf / 1000.0f) / 24.0f) + 0.005));
    r3d_mat_rotate_y(&o->matrix, (float)((double)a + sin((double)(p.tf / 1500.0f) + HALF_PI) / 24));
    project(p.slot, o);
    draw(p.frame, p.slot, o, extra3d_faces.graded_band);
    draw(p.frame, p.slot, o, extra3d_faces.walks_tumble);
}

// Style 6: the titles with cycling walks.
void style_titles_cycle(pass& p)
{
    model3d_object* o = extra3d_object(EXTRA3D_TITLES);
    extra3d_slot_walks[p.slot] = extra3d_walk_tables[EXTRA3D_TITLES];
    extra3d_slot_object[p.slot] = o;
    extra3d_slot_amount[p.slot] = 0;
    // The titles stand at depth 1000, exactly the far plane of the head styles, so the far clip is
    // moved out to 10000.
    clip(p.slot, 0, 10000);
    r3d_mat_identity(&o->matrix);
    r3d_mat_translate(&o->matrix, -5, -125, 1000);
    project(p.slot, o);
    draw(p.frame, p.slot, o, extra3d_faces.walk_cycle);
}

// Style 7: the titles near, a window of five faces travelling through the
// first 255 every 4080 ms.
void style_titles_window(pass& p)
{
    model3d_object* o = extra3d_object(EXTRA3D_TITLES);
    extra3d_slot_walks[p.slot] = extra3d_walk_tables[EXTRA3D_TITLES];
    extra3d_slot_object[p.slot] = o;
    extra3d_slot_amount[p.slot] = 1.25f;
    // Advances one face every 16 ms: at 8000 ms, 500 % 255 gives 245. The callback compares this
    // with the low eight bits of the face index, so the window repeats in each block of 256 faces.
    extra3d_face_first = (p.t >> 4) % 255;
    extra3d_face_window = 5;
    extra3d_sweep_x = p.tf / 100.0f - 75.0f;
    clip(p.slot, 0, 10000);
    r3d_mat_identity(&o->matrix);
    r3d_mat_translate(&o->matrix, 0, 0, 155);
    project(p.slot, o);
    draw(p.frame, p.slot, o, extra3d_faces.walks_plane);
}

enum {
    CLEARS_FRAME,
    CLEARS_SCRATCH,   // scratch A and B
};

// A style: what it clears first, the model it needs (-1: it checks its
// own), and its passes. Without its model a style only clears.
struct style {
    uint8_t clears;
    int32_t model;
    void (*run)(pass& p);
};

// The row number is the type, so the order has to agree with the case numbers in start_style and
// extra3d_tick.
const style styles[] = {
    {CLEARS_FRAME, EXTRA3D_HEAD, style_head_reveal},
    {CLEARS_SCRATCH, EXTRA3D_HEAD, style_heads_map},
    {CLEARS_FRAME, -1, style_figures},
    {CLEARS_FRAME, EXTRA3D_HEAD2, style_head_spikes},
    {CLEARS_SCRATCH, EXTRA3D_HEAD, style_heads_flying},
    {CLEARS_FRAME, EXTRA3D_HEAD, style_head_band},
    {CLEARS_FRAME, EXTRA3D_TITLES, style_titles_cycle},
    {CLEARS_FRAME, EXTRA3D_TITLES, style_titles_window},
};
const int32_t style_count = (int32_t)(sizeof styles / sizeof styles[0]);

}  // namespace

void extra3d_render(module_ctx* ctx)
{
    extra3d_state* st = (extra3d_state*)ctx->instance;
    if (!st || !ctx->target || !*ctx->target || ctx->slot >= EXTRA3D_SLOTS)
        return;
    // The "type" line accepts 0 to 255, so values past the last row do arrive here and leave the
    // target untouched.
    if (st->type < 0 || st->type >= style_count)
        return;
    const style& s = styles[st->type];
    pass p{};
    p.st = st;
    p.slot = ctx->slot;
    p.frame = *ctx->target;
    p.t = engine_time_ms;
    p.tf = (float)p.t;
    // Subtracting as unsigned survives a wrap of the clock: a start of 2147483000 and a time of
    // -2147483296 still give 1000 ms.
    p.since = (float)(int32_t)((uint32_t)p.t - (uint32_t)st->start_time);
    // Looked up before anything is cleared, so a slot without both scratch frames changes no
    // pixels. In the other styles the two pointers stay null.
    if (s.clears == CLEARS_SCRATCH) {
        uint32_t** a = src_scratch_frame(p.slot);
        uint32_t** b = src_scratch2_frame(p.slot);
        if (!a || !*a || !b || !*b)
            return;
        p.scratch_a = *a;
        p.scratch_b = *b;
    }
    // start_style takes the same lock to clear the stamp tables, so a "type" line cannot empty
    // them in the middle of a frame.
    std::lock_guard<plat_mutex> hold(extra3d_render_lock);
    if (s.clears == CLEARS_FRAME) {
        gfx_clear(p.frame);
    } else {
        memset(p.scratch_a, 0, engine_frame_pixels() * 4);
        memset(p.scratch_b, 0, engine_frame_pixels() * 4);
    }
    // Tested after the clearing, so a missing model gives an empty frame; styles 1 and 4 clear
    // just their scratch frames and leave the target as it was.
    if (s.model >= 0 && extra3d_face_count(s.model) == 0)
        return;
    s.run(p);
}
