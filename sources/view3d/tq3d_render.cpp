// The tq-3d frame: the background, the pass of the first model, the pass of
// the second (also when only the merge needs its screen points), the merge,
// and the fade and keep of the finished frame.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "gfx/gfx_fill.h"
#include "gfx/pix_ops.h"
#include "gui/tool_colors.h"
#include "mixer/fader_layer.h"
#include "r3d/scene/r3d_cull.h"
#include "r3d/scene/r3d_draw_faces.h"
#include "r3d/scene/r3d_transform.h"
#include "sources/frame/src_frame.h"
#include "sources/view3d/src_tq_3d.h"
#include "sources/view3d/tq3d_distort.h"
#include "sources/view3d/tq3d_face.h"
#include "sources/view3d/tq3d_merge.h"
#include "sources/view3d/tq3d_morph.h"
#include "sources/view3d/tq_3d_render.h"

// Places of the animator group's values (TQ3D_MOTION_VALUES from scale).
enum {
    // The order has to match the int32 fields of tq3d_state from scale on, and those from scale2
    // on: the views copy each group as one block of memory and read it back by these places.
    MV_SCALE = 0, MV_SCALE_TIME, MV_SCALE_AMP, MV_HOR_S, MV_HOR_E,
    MV_POS_X, MV_POS_XS, MV_POS_XA, MV_POS_Y, MV_POS_YS, MV_POS_YA, MV_POS_Z, MV_POS_ZS, MV_POS_ZA,
    MV_ROT_X, MV_ROT_XS, MV_ROT_XA, MV_ROT_XADD, MV_ROT_Y, MV_ROT_YS, MV_ROT_YA, MV_ROT_YADD,
    MV_ROT_Z, MV_ROT_ZS, MV_ROT_ZA, MV_ROT_ZADD,
};

// What one model pass reads of the instance: the first model's fields or
// the second's.
struct pass_view {
    int32_t which;  // 0 first model, 1 second
    int32_t model, txt, line;
    uint8_t tmap, on, flat, dots;
    int32_t flat_level, alfa, dots_alfa;
    // The animator group as stored, indexed by the MV_ places. motion_value gives the same entry
    // with the master morph applied.
    int32_t motion[TQ3D_MOTION_VALUES];
    uint8_t distort, morph;
    int32_t morph_type, morph_level, morph_speed, morph_start;
    uint8_t master;
    // Points into the instance, unlike the plain values around it, because show_effect clears the
    // switch there once the effect has run out.
    uint8_t* show;
    int32_t show_time, show_start;
    int32_t effect, effect_level;
    // Both colours point at three consecutive bytes in the instance, so a view must not outlive
    // it.
    const uint8_t* flat_colour;
    const uint8_t* line_colour;
    model3d (*loaded)[TQ3D_SLOTS];  // the copy drawn when nothing changes the vertices
};

static pass_view first_view(tq3d_state* st)
{
    pass_view v{};
    v.which = 0;
    v.model = st->model, v.txt = st->model_txt, v.line = st->model_line;
    v.tmap = st->model_tmap, v.on = st->model_on, v.flat = st->model_flat, v.dots = st->model_dots;
    v.flat_level = st->model_flat_level, v.alfa = st->model_alfa, v.dots_alfa = st->model_dots_alfa;
    // One raw copy stands for an assignment per field, and holds only while the group is
    // contiguous and TQ3D_MOTION_VALUES long.
    memcpy(v.motion, (const char*)st + offsetof(tq3d_state, scale), sizeof v.motion);
    v.distort = st->fft_distort, v.morph = st->obj_morph;
    v.morph_type = st->obj_morph_type, v.morph_level = st->obj_morph_level;
    v.morph_speed = st->obj_morph_speed, v.morph_start = st->obj_morph_start;
    v.master = st->master_obj1_on;
    v.show = &st->show_effect_obj1, v.show_time = st->show_effect_obj1_time;
    v.show_start = st->show_effect_obj1_start;
    v.effect = st->render_effect, v.effect_level = st->render_effect_level;
    v.flat_colour = &st->col4_r, v.line_colour = &st->col1_r;
    v.loaded = tq3d_models;
    return v;
}

static pass_view second_view(tq3d_state* st)
{
    pass_view v{};
    v.which = 1;
    v.model = st->model2, v.txt = st->model2_txt, v.line = st->model2_line;
    v.tmap = st->model2_tmap, v.on = st->model2_on, v.flat = st->model2_flat, v.dots = st->model2_dots;
    v.flat_level = st->model2_flat_level, v.alfa = st->model2_alfa, v.dots_alfa = st->model2_dots_alfa;
    memcpy(v.motion, (const char*)st + offsetof(tq3d_state, scale2), sizeof v.motion);
    v.distort = st->fft2_distort, v.morph = st->obj2_morph;
    v.morph_type = st->obj2_morph_type, v.morph_level = st->obj2_morph_level;
    v.morph_speed = st->obj2_morph_speed, v.morph_start = st->obj2_morph_start;
    v.master = st->master_obj2_on;
    v.show = &st->show_effect_obj2, v.show_time = st->show_effect_obj2_time;
    v.show_start = st->show_effect_obj2_start;
    v.effect = st->render2_effect, v.effect_level = st->render2_effect_level;
    v.flat_colour = &st->col5_r, v.line_colour = &st->col2_r;
    // The second pass has its own set of loaded copies. A pass leaves its matrix and screen points
    // in the object, so with the same model number in both passes a single copy would lose the
    // first pass's points before the merge.
    v.loaded = tq3d_models_b;
    return v;
}

static model3d_object* first_object(model3d* m)
{
    return m->object_count > 0 ? &m->objects[0] : nullptr;
}

// The sequence's blend of the slot's work copy at engine time now. The start
// is set by whichever slot draws the sequence first.
static void sequence_blend(tq3d_anim* q, model3d_object* work, int32_t slot, int32_t now)
{
    int32_t unset = -1;
    // -1 means not started. The exchange succeeds for one caller only, and slots that come later
    // keep the start already set, so all of them show the same moment of the sequence.
    q->start.compare_exchange_strong(unset, now);
    int32_t n = std::clamp(q->key_count, 0, TQ3D_KEYS);
    int64_t total = 0;
    // The last key has no key after it to blend to, so its duration is not counted.
    for (int32_t k = 0; k < n - 1; k++)
        total += q->duration[k];
    int64_t e = (int64_t)now - q->start.load();
    // With durations 500 and 300 the total is 800. At 900 ms a looping sequence is back at 100,
    // while one that does not loop stays at 799, just short of its last key.
    int64_t t = q->loop ? (total > 0 ? e % total : 0) : (e < total ? e : total - 1);
    t = std::max<int64_t>(t, 0);
    int32_t k = 0;
    // Finds the pair of keys around t and leaves t as the time within that pair: 799 becomes 299
    // of 300 in the second one.
    while (k < n - 1 && t >= q->duration[k]) {
        t -= q->duration[k];
        k++;
    }
    int32_t a = n > 0 ? q->model[k] : -1;
    int32_t b = k + 1 < n ? q->model[k + 1] : a;
    // When either key has no usable model, the work copy keeps the points it already had.
    if (!tq3d_model_usable(a, slot) || !tq3d_model_usable(b, slot))
        return;
    model3d_object* from = first_object(&tq3d_models[a][slot]);
    // With one key, or equal neighbours, there is nothing to blend. A total of 0 gives no time to
    // blend over.
    if (b == a || total <= 0)
        tq_3d_copy_points(from, work);
    else
        tq_3d_blend(from, first_object(&tq3d_models[b][slot]), work, (int32_t)t, q->duration[k]);
}

// Finds the sequence a model number stands for, or null for a plain model or a number outside the
// table.
static tq3d_anim* model_sequence(int32_t m)
{
    if (m < 0 || m >= TQ3D_ENTRIES)
        return nullptr;
    int32_t a = tq3d_model_animator[m];
    return a >= 0 && a < TQ3D_ANIMATORS ? &tq3d_animator[a] : nullptr;
}

// The object the pass draws: the loaded copy, or the work copy written by
// the sequence, the distortion and the morph. Null when the entry holds no
// mesh.
static model3d_object* vertex_source(tq3d_state* st, const pass_view* v, int32_t slot, int32_t now)
{
    int32_t m = v->model;
    if (!tq3d_model_usable(m, slot))
        return nullptr;
    model3d_object* work = first_object(&tq3d_models_work[m][slot]);
    if (tq3d_anim* q = model_sequence(m)) {
        // The blend rewrites the work copy first, so the morph and then the distortion can change
        // it in place without building up from frame to frame.
        sequence_blend(q, work, slot, now);
        if (v->morph)
            tq_3d_morph(work, work, v->morph_type, v->morph_level, v->morph_speed, v->morph_start, now);
        if (v->distort)
            tq_3d_fft_distort(st, v->which, m, slot, 1);
        return work;
    }
    // Without a sequence the order is the other way round: the distortion fills the work copy and
    // the morph follows.
    if (v->distort)
        tq_3d_fft_distort(st, v->which, m, slot, 0);
    if (v->morph) {
        // The morph continues from the distorted points if there are any, and otherwise starts
        // from a loaded copy. It writes to the work copy in both cases, so the loaded points stay
        // intact for the next frame.
        const model3d_object* src = v->distort ? work : first_object(&tq3d_models_b[m][slot]);
        tq_3d_morph(src, work, v->morph_type, v->morph_level, v->morph_speed, v->morph_start, now);
    }
    return v->distort || v->morph ? work : first_object(&v->loaded[m][slot]);
}

// The pass's texture: a list picture, the slot's own frame so far, or
// another layer's previous frame (marked as read). False when there is none.
static bool pass_texture(const pass_view* v, int32_t slot, uint32_t* frame, picture* layer)
{
    int32_t t = v->txt;
    if (t >= 0) {
        if (t >= tq3d_texture_count || t >= TQ3D_TEXTURES || !tq3d_textures[t])
            return false;
        *layer = *tq3d_textures[t];
        return true;
    }
    if (t < -4)
        return false;
    // A negative number names a slot as -t - 1, so -1 is slot 0 and -3 is slot 2. Any slot but
    // this one is left to the mixer.
    if (-t - 1 != slot)
        return mixer_layer_as_picture(slot, t, layer, nullptr, 0) != 0;
    uint32_t* copy = *src_scratch_frame(slot);
    if (!copy)
        return false;
    // The faces are drawn into the same frame they would be textured from, so the texture has to
    // be a snapshot. The picture only borrows the scratch buffer.
    memcpy(copy, frame, engine_frame_pixels() * 4);
    *layer = picture{};
    layer->kind = PIC_32BIT;
    layer->width = frame_width;
    layer->height = frame_height;
    layer->pixels = (uint8_t*)copy;
    return true;
}

// A value of the animator group as the master morph has it: from the stored
// value towards the current one over master_morph_time.
static int32_t motion_value(const tq3d_state* st, const pass_view* v, int32_t slot, int32_t i, int32_t now)
{
    int32_t value = v->motion[i];
    int64_t start = st->master_morph_start, time = st->master_morph_time;
    // A start of -1 means no morph is running. A time of 0 has to leave here too, since it divides
    // below.
    if (start == -1 || time <= 0 || now >= start + time)
        return value;
    // The store holds the first model's values and then the second's. From 100 to 300 over 400 ms,
    // 100 ms after the start gives 100 + 200 x 100 / 400 = 150.
    int64_t old = tq3d_morph_store[slot][v->which * TQ3D_MOTION_VALUES + i];
    return (int32_t)(old + ((int64_t)value - old) * ((int64_t)now - start) / time);
}

static double wave(int32_t now, int32_t period)
{
    return std::sin(src_wave_angle(now, period));
}

// One turn every `period` ms (0: none).
static double spin(int32_t now, int32_t period)
{
    if (period == 0)
        return 0.0;
    // The remainder is taken before the conversion to float, which keeps the angle exact enough
    // after a long run. With a period of 4000, time 5000 gives a quarter turn; a negative period
    // turns the other way.
    return (double)((float)((int64_t)now % period) * 2.0f) * SRC_PI / (double)period;
}

static float drift(int32_t now, int32_t per_unit, int32_t start)
{
    // per_unit is the number of milliseconds for one unit of travel: 50 moves the model by 20 in a
    // second. The distance keeps growing, as nothing wraps it.
    return per_unit ? (float)((int64_t)now - start) / (float)per_unit : 0.0f;
}

static void object_matrix(const tq3d_state* st, const pass_view* v, model3d_object* o, int32_t slot, int32_t now)
{
    auto mv = [&](int32_t i) { return motion_value(st, v, slot, i, now); };
    // Periods and amplitudes are read directly, so they change at once; only what goes through mv
    // glides during a master morph.
    const int32_t* m = v->motion;
    double on = v->master ? 1.0 : 0.0;
    r3d_mat_identity(&o->matrix);
    float dx = 0, dy = 0, dz = 0;
    // The drift fields exist once in the instance and move the first model only.
    if (v->which == 0) {
        dx = drift(now, st->pos_x_add, st->pos_x_add_start);
        dy = drift(now, st->pos_y_add, st->pos_y_add_start);
        dz = drift(now, st->pos_z_add, st->pos_z_add_start);
    }
    // Positions are stored in tenths, so 10000 is 1000 units. The swing amplitude and the master
    // offset are added as whole units.
    double x = (double)((float)mv(MV_POS_X) / 10.0f) + dx + wave(now, m[MV_POS_XS]) * m[MV_POS_XA] +
               st->master_pos_x * on;
    double y = (double)((float)mv(MV_POS_Y) / 10.0f) + dy + wave(now, m[MV_POS_YS]) * m[MV_POS_YA] +
               st->master_pos_y * on;
    double z = (double)((float)mv(MV_POS_Z) / 10.0f) + dz + wave(now, m[MV_POS_ZS]) * m[MV_POS_ZA] +
               st->master_pos_z * on;
    r3d_mat_translate(&o->matrix, (float)x, (float)y, (float)z);
    // 2048 stands for a scale of 1, for the swing as well as the base. A scale time of 0 switches
    // the swing off.
    double w = m[MV_SCALE_TIME] ? wave(now, m[MV_SCALE_TIME]) * m[MV_SCALE_AMP] / 2048.0 : 0.0;
    float bracket = (float)((int64_t)mv(MV_SCALE) + (v->master ? (int64_t)st->master_scale : 0));
    r3d_mat_scale_w(&o->matrix, (float)(w + (double)(bracket / 2048.0f)));
    const double master_turn = 0.0007669903937988281;  // pi / 4096: 8192ths of a turn
    struct axis {
        int32_t value, period, amp, spin;
        int32_t master;
        void (*rotate)(r3d_mat4*, float);
    } axes[3] = {
        {mv(MV_ROT_X), m[MV_ROT_XS], m[MV_ROT_XA], m[MV_ROT_XADD], st->master_rot_x, r3d_mat_rotate_x},
        {mv(MV_ROT_Y), m[MV_ROT_YS], m[MV_ROT_YA], m[MV_ROT_YADD], st->master_rot_y, r3d_mat_rotate_y},
        {mv(MV_ROT_Z), m[MV_ROT_ZS], m[MV_ROT_ZA], m[MV_ROT_ZADD], st->master_rot_z, r3d_mat_rotate_z},
    };
    for (const axis& a : axes) {
        // The stored value is in 1024ths of a turn, so 256 is a quarter turn. The swing amplitude
        // is in 1024ths of a radian.
        double angle = spin(now, a.spin) + ((double)a.value * SRC_TWO_PI + wave(now, a.period) * a.amp) / 1024.0 +
                       on * master_turn * a.master;
        // Translation, scale and the three turns build on the same matrix, so changing the order
        // of these calls moves the model differently.
        a.rotate(&o->matrix, (float)angle);
    }
}

// The show effect's draw mode and share; an effect whose time is over is
// switched off.
static int32_t show_effect(const pass_view* v, int32_t now, int32_t* share)
{
    *share = 0;
    if (!*v->show)
        return 0;
    int64_t elapsed = (int64_t)now - v->show_start;
    // The share runs from 0 towards 10000: 500 ms into an effect of 2000 ms gives 2500. A time of
    // 0 or less ends the effect at once.
    if (v->show_time > 0 && elapsed < v->show_time) {
        *share = (int32_t)(elapsed * 10000 / v->show_time);
        return *v->show;
    }
    *v->show = 0;
    return 0;
}

// A style's drawing of the object, priced by its faces before any is cut
// or sorted: nothing when the slot's allowance cannot pay.
static void draw(uint32_t* frame, int32_t slot, model3d_object* o, r3d_face_callback cb, int32_t mode, int32_t share)
{
    int64_t faces = (int64_t)o->n_faces_paint * TQ3D_COST_FACE + (int64_t)o->n_faces_clip * TQ3D_COST_CLIP;
    if (!tq_3d_work_take(slot, faces))
        return;
    // The callback is a setting of the slot, so each style sets its own right before it draws.
    r3d_set_face_callback(slot, cb);
    r3d_draw_faces_clipped(frame, slot, o, mode, share);
}

// Prepares the object once and then draws each enabled style over the one before it: texture,
// flat, outline, dots. The object is returned even when no style is on, because the merge needs
// its projected points; null means there was no mesh.
static model3d_object* model_pass(tq3d_state* st, const pass_view* v, int32_t slot, uint32_t* frame, int32_t now)
{
    model3d_object* o = vertex_source(st, v, slot, now);
    if (!o)
        return nullptr;
    picture texture{};
    // A texture that cannot be had is no failure: the pass goes on without the textured style.
    bool textured = v->tmap && pass_texture(v, slot, frame, &texture);
    if (textured)
        r3d_set_face_texture(o, &texture);
    // The camera stays at identity, so the object's own matrix does all the placing.
    r3d_mat4 camera;
    r3d_mat_identity(&camera);
    object_matrix(st, v, o, slot, now);
    int32_t near = motion_value(st, v, slot, MV_HOR_S, now);
    // The master can only raise the near limit: 300 with a master value of 500 becomes 500.
    if (v->master && near <= st->master_hor_s)
        near = st->master_hor_s;
    r3d_set_near_clip(slot, near);
    r3d_set_far_clip(slot, motion_value(st, v, slot, MV_HOR_E, now));
    // The order is fixed: the lists come first, as the transform and the projection work on listed
    // entries, and the projection needs the transformed points.
    r3d_cull_build_lists(slot, o, &camera);
    r3d_transform_listed(o, &camera);
    r3d_project_listed(o);

    int32_t share;
    int32_t mode = show_effect(v, now, &share);
    tq_3d_face_param* p = &tq_3d_face_params[slot];
    // The slot's face parameters outlive this instance: another source in
    // the slot draws through the face callback it leaves. So they point at
    // the slot's own copy of a colour, never into the instance.
    static uint8_t slot_colours[TQ3D_SLOTS][2][3];
    p->opacity = v->alfa;
    p->render_effect = v->effect;
    p->effect_level = v->effect_level;
    if (v->tmap && textured)
        draw(frame, slot, o, tq_3d_face_textured, mode, share);
    if (v->flat) {
        p->flat_level = v->flat_level;
        memcpy(slot_colours[slot][0], v->flat_colour, 3);
        p->colour = slot_colours[slot][0];
        // Over a texture the flat colour tints, so the picture stays visible; without one it fills
        // opaquely.
        draw(frame, slot, o, v->tmap && textured ? tq_3d_face_flat_tint : tq_3d_face_flat, mode, share);
    }
    if (v->on) {
        memcpy(slot_colours[slot][1], v->line_colour, 3);
        p->colour = slot_colours[slot][1];
        p->line_step = v->line;
        draw(frame, slot, o, tq_3d_face_outline, mode, share);
    }
    if (v->dots) {
        p->dot = tq_3d_dot_set_of(dot_params[v->which]);
        // Replaces the opacity the outline has just used, so the dots have to come after it. They
        // are drawn in full, whatever show effect is running.
        p->opacity = v->dots_alfa;
        draw(frame, slot, o, tq_3d_face_dots, R3D_DRAW_ALL, 0);
        tq_3d_items_drain(frame, slot);
    }
    // The texture lives in this call only.
    if (textured)
        r3d_set_face_texture(o, nullptr);
    return o;
}

static void merge_pass(tq3d_state* st, model3d_object* a, model3d_object* b, int32_t slot, uint32_t* frame,
                       int32_t now)
{
    tq_3d_merge_args m{};
    m.lines = st->merge_on;
    m.dots = st->merge_dots;
    m.dir = st->merge_dir;
    m.skip = st->merge_skip;
    m.line_step = st->merge_line;
    m.line_opacity = st->merge_alfa;
    m.dots_opacity = st->merge_dots_alfa;
    m.colour = &st->col3_r;
    // The merge has its own dot settings, the third set after those of the two models.
    m.dot = tq_3d_dot_set_of(dot_params[2]);
    m.slot = slot;
    tq_3d_merge(frame, a, b, &m, now);
}

void tq_3d_render(module_ctx* ctx)
{
    tq3d_state* st = src_instance<tq3d_state>(ctx);
    int32_t slot = ctx->slot;
    // Everything below indexes tables by slot and writes through the target, so a bad slot or a
    // missing frame ends the call before either is touched.
    if (!st || slot < 0 || slot >= TQ3D_SLOTS || !ctx->target || !*ctx->target)
        return;
    uint32_t* frame = *ctx->target;
    int32_t now = engine_time_ms;
    // The kept frame is loaded before the clear, so with both switches on the clear wins.
    if (st->keep_bg)
        src_keep_load(slot, frame);
    if (st->clear_bg)
        gfx_clear(frame);
    // One allowance covers both model passes, so what the first model spends is gone for the
    // second.
    tq_3d_work_open(slot);
    if (st->master_on) {
        pass_view first = first_view(st);
        model3d_object* a = model_pass(st, &first, slot, frame, now);
        if (st->merge_on || st->merge_dots || st->model2_tmap || st->model2_flat || st->model2_on ||
            st->model2_dots) {
            pass_view second = second_view(st);
            model3d_object* b = model_pass(st, &second, slot, frame, now);
            // The merge joins two sets of points, so it is left out when either model has no mesh.
            if (a && b)
                merge_pass(st, a, b, slot, frame, now);
        }
    }
    // Closing puts the slot back to no limit, so whatever draws in it next is not held to what
    // remains here.
    tq_3d_work_close(slot);
    // The level is repeated in all three colour bytes, 128 giving 0x808080, so the colours fade
    // evenly. 255 skips the work.
    if (st->levels < 255)
        pix_tint(frame, (uint32_t)std::clamp(st->levels, 0, 255) * 0x010101u);
    // Stored after the fade, so a kept background has already been darkened and fades further with
    // each frame while the level is below 255.
    if (st->keep_bg)
        src_keep_store(slot, frame);
}
