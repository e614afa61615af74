/*
 * Plays one of two triangle videos over a turning 3D model and gradually pulls the video's
 * triangles onto the model's faces. Loading fills the shared videos and model; each state block
 * holds only its choice, position and start time. Ticks advance the frame, while the morph and the
 * model's motion depend on the time since start. The render draws the model first, because its
 * projected corners are the targets the triangles move towards. Load, forget and render hold
 * vectvid_lock, so the shared data is not freed during a draw.
 */
#include "sources/video/vecvideo/src_vectvid.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "app/log.h"
#include "app/parse.h"
#include "config/dpack.h"
#include "gfx/gfx_fill.h"
#include "r3d/model3d_build.h"
#include "r3d/model3d_file.h"
#include "r3d/r3d_math.h"
#include "r3d/r3d_tri_flat.h"
#include "r3d/scene/r3d_cull.h"
#include "r3d/scene/r3d_draw_faces.h"
#include "r3d/scene/r3d_transform.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_panel.h"

vectvid_state vectvid_block;
vectvid_video vectvid_videos[VECTVID_VIDEOS];
model3d vectvid_model;
plat_mutex vectvid_lock;

// The camera: 70 units back from the origin.
static r3d_mat4 make_camera()
{
    r3d_mat4 m;
    r3d_mat_identity(&m);
    r3d_mat_translate(&m, 0, 0, -70);
    return m;
}
static const r3d_mat4 vectvid_camera = make_camera();

static const char* const video_files[VECTVID_VIDEOS] = {"demos\\needlewood\\aviplay.vec",
                                                        "demos\\needlewood\\aviplay3.vec"};
#define VECTVID_MODEL "demos\\needlewood\\lotus.3d"
// Frames per millisecond of each video.
static const double video_rates[VECTVID_VIDEOS] = {0.05, 0.035};

static void free_videos()
{
    // Callers hold vectvid_lock. Zero frames makes the tick and the render leave the video alone.
    for (vectvid_video& v : vectvid_videos) {
        free(v.bytes);
        v.bytes = nullptr;
        v.size = -1;
        v.frames = 0;
    }
}

void vectvid_forget()
{
    std::lock_guard<plat_mutex> hold(vectvid_lock);
    free_videos();
    model3d_free(&vectvid_model);
}

void src_vectvid_load()
{
    std::lock_guard<plat_mutex> hold(vectvid_lock);
    // Releasing the old data first lets the load run again without leaking it.
    free_videos();
    for (int32_t i = 0; i < VECTVID_VIDEOS; i++) {
        vectvid_video& v = vectvid_videos[i];
        v.size = dpack_read_file(video_files[i], &v.bytes, 0);
        if (v.size < 0)
            log_msg("error loading vector video");
        v.frames = vec_tri_index_frames(v.bytes, v.size, v.index);
    }
    model3d_free(&vectvid_model);
    model3d_load(VECTVID_MODEL, &vectvid_model);
}

static int32_t video_of(const vectvid_state* st)
{
    return st->video < 0 ? 0 : st->video >= VECTVID_VIDEOS ? VECTVID_VIDEOS - 1 : st->video;
}

void src_vectvid_tick(vectvid_state* st, int32_t elapsed)
{
    const int32_t video = video_of(st);
    const int32_t n = vectvid_videos[video].frames;
    if (n <= 0)
        return;
    // At 0.05 a tick of 20 ms adds one frame: in a video of 100 frames, 99.5 becomes 100.5 and
    // wraps to 0.5. Playback loops forward only.
    float pos = (float)((double)st->position + elapsed * video_rates[video]);
    // Whole lengths off; a position from elsewhere that is far out (or not
    // a number) is brought back without looping on it.
    for (int32_t k = 0; k < 4 && pos >= (float)n; k++)
        pos -= (float)n;
    if (pos >= (float)n)
        pos = std::fmod(pos, (float)n);
    // The negated test also catches not-a-number, so the cast to a frame number below stays in 0
    // to n - 1.
    if (!(pos >= 0.0f) || pos >= (float)n)
        pos = 0.0f;
    st->position = pos;
    st->frame = (int32_t)pos;
}

float vectvid_morph(int32_t t)
{
    if (t <= 5500)
        return 0.0f;
    // Rises linearly after 5.5 seconds: 14250 ms gives 8750 / 17500 = 0.5. The cap is reached at
    // 22125 ms, so triangles never quite arrive at their faces.
    const double m = ((double)t - 5500.0) / 17500.0;
    return (float)(m > 0.95 ? 0.95 : m);
}

float vectvid_model_z(int32_t t)
{
    // Stays at 10 until 7500 ms, then jumps to 15 + 10 = 25 and grows by 1 every 500 ms.
    const int32_t d = t < 7500 ? 0 : t;
    return (float)(d / 500 + 10);
}

uint8_t vectvid_grey(int32_t video, uint8_t shade)
{
    if (video != 1)
        return shade;
    // Brightens by the root of 2.5, about 1.58: shade 100 becomes 158. From shade 162 on the
    // result passes 255 and is held there, as the cast could not hold it.
    const double g = std::sqrt(2.5 * shade * shade);
    return g >= 255.0 ? 255 : (uint8_t)g;
}

int32_t vectvid_find_face(const model3d_object* object, uint8_t shade)
{
    if (!object || object->face_count <= 0 || !object->faces)
        return -1;
    const int32_t count = object->face_count;
    // The shade picks the starting face, so equal shades share a target within a frame. With 100
    // faces, shade 230 starts at 30 and walks on, wrapping, until a face is not hidden; after one
    // full round the answer is -1.
    int32_t f = shade % count;
    for (int32_t tried = 0; tried < count; tried++, f = (f + 1) % count)
        if (object->faces[f].state != R3D_FACE_HIDDEN)
            return f;
    return -1;
}

// Moves, culls, projects and draws the model t ms after the start; its
// object, or null when the model has none.
static model3d_object* draw_model(uint32_t* frame, int32_t slot, int32_t t)
{
    if (vectvid_model.object_count < 1 || !vectvid_model.objects)
        return nullptr;
    model3d_object* o = &vectvid_model.objects[0];
    r3d_set_near_clip(slot, 0);
    r3d_set_far_clip(slot, 1000);
    // Rebuilt from identity for every draw, so the pose depends only on t and nothing accumulates
    // between frames.
    r3d_mat_identity(&o->matrix);
    r3d_mat_scale_w(&o->matrix, 1.25f);
    r3d_mat_translate(&o->matrix, 0, 0, vectvid_model_z(t));
    r3d_mat_rotate_x(&o->matrix, (float)SRC_HALF_PI);
    // One radian every 5 seconds, a full turn in about 31.
    r3d_mat_rotate_y(&o->matrix, (float)((double)t / 5000.0));
    // Culling and projection must be finished before the render continues: it skips hidden faces
    // and reads the projected sx and sy of the others.
    r3d_cull_simple(slot, o, &vectvid_camera);
    r3d_transform_all(o, &vectvid_camera, nullptr);
    r3d_project_all(o);
    r3d_draw_faces(frame, slot, o);
    return o;
}

int64_t src_vectvid_render(const vectvid_state* st, uint32_t* frame, int32_t slot, int32_t now, int64_t work_max)
{
    std::lock_guard<plat_mutex> hold(vectvid_lock);
    gfx_clear(frame);
    const int32_t video = video_of(st);
    const vectvid_video& v = vectvid_videos[video];
    if (v.frames <= 0)
        return 0;
    if (work_max < 0)
        work_max = vec_work_max(frame_width, frame_height);
    // Subtracted in 64 bits and clamped, because a start time far from now could overflow 32 bits.
    const int32_t t = (int32_t)((int64_t)now - st->start < INT32_MIN ? INT32_MIN
                                : (int64_t)now - st->start > INT32_MAX ? INT32_MAX
                                                                        : (int64_t)now - st->start);
    const model3d_object* o = draw_model(frame, slot, t);
    const float m = vectvid_morph(t);
    const int32_t f = st->frame < 0 ? 0 : st->frame >= v.frames ? v.frames - 1 : st->frame;
    const vec_frame_ref& ref = v.index[f];
    const int64_t w = frame_width, h = frame_height;
    model3d_vertex corners[3];
    model3d_face tri;
    for (int32_t k = 0; k < 3; k++)
        tri.v[k] = &corners[k];
    int64_t work = 0;
    for (int32_t i = 0; i < ref.count; i++) {
        const vec_tri_record* r = (const vec_tri_record*)(ref.first + (size_t)i * sizeof(vec_tri_record));
        const uint8_t xy[6] = {r->x1, r->y1, r->x2, r->y2, r->x3, r->y3};
        // Before the morph begins, or with no visible face, -1 leaves the triangle at its place in
        // the video. A face of 0 or more also implies that o is not null.
        const int32_t face = m > 0.0f ? vectvid_find_face(o, r->shade) : -1;
        for (int32_t k = 0; k < 3; k++) {
            int32_t x = (int32_t)(xy[2 * k] * w / 255), y = (int32_t)(xy[2 * k + 1] * h / 255);
            if (face >= 0) {
                const model3d_vertex* fv = o->faces[face].v[k];
                // Moves the corner the fraction m of the way to the face's corner: from 100
                // towards 200 with m = 0.5 gives 150.
                x = engine_trunc32((float)x + ((float)fv->sx - (float)x) * m);
                y = engine_trunc32((float)y + ((float)fv->sy - (float)y) * m);
            }
            corners[k].sx = x;
            corners[k].sy = y;
        }
        const int32_t xs[3] = {corners[0].sx, corners[1].sx, corners[2].sx};
        const int32_t ys[3] = {corners[0].sy, corners[1].sy, corners[2].sy};
        const int64_t cost = vec_box_work(xs, ys, 3, w, h) + VEC_ELEMENT_WORK;
        // Tested before drawing, so the first triangle over the allowance ends the frame and the
        // later ones are left out.
        if (work + cost > work_max)
            break;
        work += cost;
        const uint8_t g = vectvid_grey(video, r->shade);
        const uint8_t grey[3] = {g, g, g};
        r3d_tri_flat(frame, slot, &tri, grey);
    }
    return work;
}

static void choose(vectvid_state* st, int32_t video)
{
    st->video = video < 0 ? 0 : video >= VECTVID_VIDEOS ? VECTVID_VIDEOS - 1 : video;
    st->frame = 0;
    st->position = 0.0f;
    // Restarts the model's motion and the morph too, even when the same video is chosen again.
    st->start = engine_time_ms;
}

static void load_line(vectvid_state* st, const char* line)
{
    char key[16], value[32];
    parse_field0(line, key, sizeof key);
    if (strcmp(key, "vid") != 0)
        return;
    parse_field1(line, value, sizeof value);
    // choose narrows the number further, so a value of 7 selects the last video.
    choose(st, parse_int_clamped(value, 0, 255));
}

static src_panel vectvid_panel;

void src_vectvid_proc(uint8_t cmd, module_ctx* ctx)
{
    vectvid_state* st = src_instance<vectvid_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        src_vectvid_load();
        break;
    case MOD_CMD_RESET:
        vectvid_block = vectvid_state{};
        // Without this, the morph would count from engine time 0 and could begin part-way through.
        vectvid_block.start = engine_time_ms;
        break;
    case MOD_CMD_TICK:
        if (st)
            src_vectvid_tick(st, ctx->arg);
        break;
    case MOD_CMD_INPUT:
        if (st) {
            const uint8_t key = src_key_down(ctx);
            if (key == '1' || key == '2')
                choose(st, key - '1');
        }
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            src_vectvid_render(st, *ctx->target, ctx->slot, engine_time_ms);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st && ctx->line)
            load_line(st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        src_panel_build_one(&vectvid_panel, "VETVID", nullptr, 0, nullptr, 0, ctx);
        break;
    default:
        break;
    }
    src_report(ctx, vectvid_block);
}
