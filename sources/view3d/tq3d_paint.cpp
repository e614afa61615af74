// The drawing face callbacks of tq-3d: flat, tinted, outlined (with the fold)
// and textured (with the wobble).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_line.h"
#include "r3d/r3d_clip.h"
#include "r3d/r3d_tri_flat.h"
#include "r3d/r3d_tri_textured.h"
#include "r3d/r3d_tri_tint.h"
#include "sources/view3d/tq3d_face.h"

// A face callback is handed only a channel number, so the pass leaves here, per slot, what its
// callbacks need before it draws.
tq_3d_face_param tq_3d_face_params[TQ3D_SLOTS];
// What each slot may still spend on drawing in the current frame; -1 means no limit is open.
int64_t tq_3d_work_left[TQ3D_SLOTS] = {-1, -1, -1, -1};

void tq_3d_work_open(int32_t slot)
{
    // The allowance grows with the frame's pixel count, with a floor for small frames. The cast
    // makes the product 64 bits wide.
    if (slot >= 0 && slot < TQ3D_SLOTS)
        tq_3d_work_left[slot] =
            TQ3D_WORK_FRAMES * std::max<int64_t>((int64_t)frame_width * frame_height, TQ3D_WORK_FRAME_MIN);
}

void tq_3d_work_close(int32_t slot)
{
    if (slot >= 0 && slot < TQ3D_SLOTS)
        tq_3d_work_left[slot] = -1;
}

// Charges a cost before the drawing it pays for and tells whether to draw. A slot outside the
// table, or one with no open allowance, is not limited.
bool tq_3d_work_take(int32_t slot, int64_t cost)
{
    if (slot < 0 || slot >= TQ3D_SLOTS)
        return true;
    int64_t& left = tq_3d_work_left[slot];
    if (left < 0)
        return true;
    // A cost that does not fit empties the allowance, so every later cost above 0 is refused too
    // until the slot is opened again.
    if (cost > left) {
        left = 0;
        return false;
    }
    left -= cost;
    return true;
}

static int64_t span_within(int64_t a, int64_t b, int64_t size)
{
    // The span counts both end pixels and only the part inside 0..size: -5 to 10 in a size of 100
    // gives 11, and 120 to 130 gives 0.
    int64_t lo = std::min(a, b), hi = std::max(a, b) + 1;
    lo = std::clamp<int64_t>(lo, 0, size);
    hi = std::clamp<int64_t>(hi, 0, size);
    return hi - lo;
}

// Prices a face by its bounding box inside the frame, which needs only the three corners. The 16
// adds a fixed charge per row, so a box of 10 x 5 pixels costs 26 x 5 = 130 times the weight. A
// box outside the frame is free.
int64_t tq_3d_face_cost(const model3d_face* face, int64_t weight)
{
    int64_t x0 = face->v[0]->sx, x1 = x0, y0 = face->v[0]->sy, y1 = y0;
    for (int c = 1; c < 3; c++) {
        x0 = std::min<int64_t>(x0, face->v[c]->sx), x1 = std::max<int64_t>(x1, face->v[c]->sx);
        y0 = std::min<int64_t>(y0, face->v[c]->sy), y1 = std::max<int64_t>(y1, face->v[c]->sy);
    }
    int64_t w = span_within(x0, x1, frame_width), h = span_within(y0, y1, frame_height);
    return w > 0 && h > 0 ? (w + 16) * h * weight : 0;
}

int64_t tq_3d_line_cost(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int64_t weight)
{
    // The clip changes this function's own copies of the end points, so the caller's corners stay
    // put. A line from (0, 0) to (10, 4) is then priced at 11 steps, its longer axis with both
    // ends.
    if (r3d_clip_line(&x0, &y0, &x1, &y1) != 0)
        return 0;
    int64_t dx = std::llabs((int64_t)x1 - x0), dy = std::llabs((int64_t)y1 - y0);
    return (std::max(dx, dy) + 1) * weight;
}

static const uint8_t tq3d_white[3] = {255, 255, 255};

static const tq_3d_face_param* slot_params(int32_t channel)
{
    return channel >= 0 && channel < TQ3D_SLOTS ? &tq_3d_face_params[channel] : nullptr;
}

static const uint8_t* param_colour(const tq_3d_face_param* p)
{
    return p->colour ? p->colour : tq3d_white;
}

void tq_3d_shade(const uint8_t* colour, int32_t flat_level, float normal_cx, uint8_t out[3])
{
    // v = 255 - |n x 255|, held to 0..255 for normals longer than one.
    int64_t n = engine_trunc32((double)(normal_cx * 255.0f));
    if (n < 0)
        n = -n;
    // For n within 0..255 the exclusive or with 255 equals 255 - n.
    uint32_t v = (uint32_t)(n > 255 ? 255 : n) ^ 255u;
    uint32_t level = (uint32_t)flat_level;
    // Level 0 gives f = 255 whatever the normal. Level 128 with v = 0 gives 127, which turns a
    // channel of 200 into 99. The unsigned subtraction may wrap, but adding 255 brings f back into
    // 0..255 for levels up to 255.
    uint32_t f = ((level * v) >> 8) - level + 255u;
    for (int i = 0; i < 3; i++)
        out[i] = (uint8_t)((colour[i] * f) >> 8);
}

// The flat styles fill the face in the shaded colour: opaque or tinting.
static int32_t fill_shaded(uint32_t* frame, int32_t channel, model3d_face* face,
                           void (*fill)(uint32_t*, int32_t, const model3d_face*, gfx_rgb), int64_t weight)
{
    const tq_3d_face_param* p = slot_params(channel);
    // The face is paid for before it is shaded, so a refused face is left out whole.
    if (!p || !tq_3d_work_take(channel, tq_3d_face_cost(face, weight)))
        return 0;
    uint8_t rgb[3];
    // A face without a normal is shaded as if cx were 0, which gives the brightest result.
    tq_3d_shade(param_colour(p), p->flat_level, face->normal ? face->normal->cx : 0.0f, rgb);
    fill(frame, channel, face, rgb);
    return 0;
}

int32_t tq_3d_face_flat(uint32_t* frame, int32_t channel, model3d_face* face)
{
    return fill_shaded(frame, channel, face, r3d_tri_flat, TQ3D_COST_FLAT);
}

int32_t tq_3d_face_flat_tint(uint32_t* frame, int32_t channel, model3d_face* face)
{
    return fill_shaded(frame, channel, face, r3d_tri_tint, TQ3D_COST_TINT);
}

static float distance_to_fold_point(const model3d_vertex* v)
{
    float dx = (float)v->sx - 1000.0f, dy = (float)v->sy - 500.0f;
    return std::sqrt(dx * dx + dy * dy);
}

// A corner mirrored through the fold point, scaled down by the level.
static int32_t fold_mirror(int32_t c, float centre, float level)
{
    // With centre 1000 and level 4, a corner at 1200 lands at 950: its distance of 200 shrinks to
    // 50 on the other side.
    return engine_trunc32((double)(centre - ((float)c - centre) / level));
}

// Moves the corners in place. They are reached through pointers, so the new sx and sy stay in the
// vertices for whatever reads them next.
void tq_3d_fold(model3d_face* face, int32_t level)
{
    // The level is a divisor in every step below.
    if (level == 0)
        return;
    float d = (float)level;
    model3d_vertex* a = face->v[0];
    model3d_vertex* b = face->v[1];
    model3d_vertex* c = face->v[2];
    // All three distances are taken before a corner moves, so the tests on them see the projected
    // positions.
    float d0 = distance_to_fold_point(a), d1 = distance_to_fold_point(b), d2 = distance_to_fold_point(c);
    if (a->sx > a->sx / 50 + 1000 || d0 < 150.0f)
        a->sx = fold_mirror(a->sx, 1000.0f, d);
    if (a->sy > a->sy / 100 + 500 || d0 < 100.0f)
        a->sy = fold_mirror(a->sy, 500.0f, d);
    if (b->sx > 968 || d1 < 50.0f)
        b->sx = engine_trunc32((double)((float)(2000 - (int64_t)b->sx) - (float)b->sy / d));
    // This reads b->sx after the step above may have replaced it, so the two steps cannot be
    // swapped.
    if (b->sy > 468 || d1 < 100.0f)
        b->sy = engine_trunc32((double)((float)(1000 - (int64_t)b->sy) - (float)b->sx / d));
    if (c->sx > 936 || d2 < 100.0f)
        c->sx = fold_mirror(c->sx, 1000.0f, d);
    if (c->sy > 436 || d2 < 100.0f)
        c->sy = fold_mirror(c->sy, 500.0f, d);
}

int32_t tq_3d_face_outline(uint32_t* frame, int32_t channel, model3d_face* face)
{
    const tq_3d_face_param* p = slot_params(channel);
    if (!p)
        return 0;
    // The fold comes before the pricing, so the lines are charged where they will be drawn.
    if (p->render_effect == TQ3D_EFFECT_FOLD)
        tq_3d_fold(face, p->effect_level);
    const model3d_vertex *a = face->v[0], *b = face->v[1], *c = face->v[2];
    int64_t cost = tq_3d_line_cost(a->sx, a->sy, b->sx, b->sy, TQ3D_COST_LINE) +
                   tq_3d_line_cost(b->sx, b->sy, c->sx, c->sy, TQ3D_COST_LINE) +
                   tq_3d_line_cost(c->sx, c->sy, a->sx, a->sy, TQ3D_COST_LINE);
    if (!tq_3d_work_take(channel, cost))
        return 0;
    // A step below 1 has no dotted form: it draws solid.
    if (p->line_step <= 1)
        gfx_face_outline_aa_alpha(frame, face, param_colour(p), (uint8_t)p->opacity);
    else
        gfx_face_outline_aa_dotted(frame, face, p->line_step, param_colour(p), (uint8_t)p->opacity);
    return 0;
}

// Builds a displaced copy and leaves the shared vertices as they are. The face in out points at v,
// so v has to live as long as out is used.
void tq_3d_wobble(const model3d_face* face, int32_t level, model3d_face* out, model3d_vertex v[3])
{
    *out = *face;
    for (int c = 0; c < 3; c++) {
        v[c] = *face->v[c];
        out->v[c] = &v[c];
    }
    // A level of 0 to 9 makes k 0, which leaves no sideways shift and no turn, only the lift of sx
    // / 512.
    int64_t k = level / 10;
    int64_t i = face->index;
    // One shift for the whole face, then a turn about its centre.
    double q = (double)((float)(5 * k) / (float)(i + 2));
    double d = std::sin(q) * (double)(k + i / 128);
    // Both offsets are fixed before the loop moves corner 0, so the three corners shift alike.
    float e = (float)k / 8.0f + (float)(v[0].sx + i * k) / 512.0f;
    for (int c = 0; c < 3; c++) {
        v[c].sx = engine_trunc32((double)v[c].sx + d);
        v[c].sy = engine_trunc32((double)((float)v[c].sy - e));
    }
    int64_t cx = ((int64_t)v[0].sx + v[1].sx + v[2].sx) / 3;
    int64_t cy = ((int64_t)v[0].sy + v[1].sy + v[2].sy) / 3;
    // The angle in radians grows with the face's index: index 2048 with k = 10 gives 0.1.
    double theta = (double)((float)(i * k) / 204800.0f);
    double cs = std::cos(theta), sn = std::sin(theta);
    for (int c = 0; c < 3; c++) {
        double x = (double)(v[c].sx - cx), y = (double)(v[c].sy - cy);
        v[c].sx = engine_trunc32((double)((float)cx + (float)(x * cs - y * sn)));
        v[c].sy = engine_trunc32((double)((float)cy + (float)(x * sn + y * cs)));
    }
}

int32_t tq_3d_face_textured(uint32_t* frame, int32_t channel, model3d_face* face)
{
    const tq_3d_face_param* p = slot_params(channel);
    if (!p)
        return 0;
    if (p->render_effect != TQ3D_EFFECT_WOBBLE) {
        if (tq_3d_work_take(channel, tq_3d_face_cost(face, TQ3D_COST_TEXTURE)))
            r3d_tri_textured(frame, channel, face, 0);
        return 0;
    }
    model3d_face copy;
    model3d_vertex corners[3];
    tq_3d_wobble(face, p->effect_level, &copy, corners);
    // The copy is priced rather than the original, as the wobble may carry a face into or out of
    // the frame.
    if (tq_3d_work_take(channel, tq_3d_face_cost(&copy, TQ3D_COST_TEXTURE)))
        r3d_tri_textured(frame, channel, &copy, 0);
    return 0;
}
