// The extra3d faces that draw curves along their stored mesh walks (a face
// window that also stamps start times, a window fading from a sweeping
// plane, a cycle through sixteen groups, a tumbling normal) and the spikes
// that grow from stamped faces against their normals.
#include <cmath>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_geom.h"
#include "gfx/gfx_line.h"
#include "r3d/scene/r3d_walk.h"
#include "sources/extra3d/extra3d_faces.h"
#include "sources/extra3d/extra3d_models.h"

namespace {

const uint8_t white[3] = {255, 255, 255};

// The callbacks read the corners and the normal without further tests, so each one calls this
// first.
bool face_ok(const model3d_face* f)
{
    return f && f->v[0] && f->v[1] && f->v[2] && f->normal;
}

// The face's walk w (0..2) of the slot's table, or null when the slot or the
// face has none.
const int32_t* walk_of(int32_t slot, const model3d_face* face, int32_t w)
{
    // The object is required as well as the table, because its face count is the bound for the
    // index below.
    if (slot < 0 || slot >= EXTRA3D_SLOTS || !extra3d_slot_walks[slot] || !extra3d_slot_object[slot])
        return nullptr;
    if (face->index < 0 || face->index >= extra3d_slot_object[slot]->face_count)
        return nullptr;
    // The table is grouped by face, then by walk. EXTRA3D_WALKS_PER_FACE is added in table
    // entries, so it is the stride of a whole face and not a number of walks.
    return extra3d_slot_walks[slot] + (size_t)face->index * EXTRA3D_WALKS_PER_FACE + (size_t)w * EXTRA3D_WALK_LEN;
}

// The face's walks first..last with one count, opacity and spread.
void walks(uint32_t* frame, int32_t slot, const model3d_face* face, int32_t first, int32_t last, int32_t count,
           int32_t opacity, float spread)
{
    for (int32_t w = first; w <= last; w++) {
        const int32_t* walk = walk_of(slot, face, w);
        if (walk)
            extra3d_face_walk_curve(frame, extra3d_slot_object[slot], walk, count, opacity, spread);
    }
}

// Both ends are included: first 100 with a window of 5 accepts faces 100 to 105. The 64-bit sum
// cannot overflow when first is near the 32-bit limit.
bool in_window(int64_t key)
{
    return key >= extra3d_face_first && key <= (int64_t)extra3d_face_first + extra3d_face_window;
}

float slot_amount(int32_t slot)
{
    return slot >= 0 && slot < EXTRA3D_SLOTS ? extra3d_slot_amount[slot] : 0.0f;
}

// Guards each access to the stamp table, whose length is separate from the model's face count.
bool stamped_face(const model3d_face* face)
{
    return extra3d_face_times && face->index >= 0 && face->index < extra3d_stamp_len;
}

}  // namespace

void extra3d_face_walk_curve(uint32_t* frame, const model3d_object* object, const int32_t* walk, int32_t count,
                             int32_t opacity, float spread)
{
    r3d_draw_walk_curve(frame, object, walk, count, opacity, spread, EXTRA3D_WALK_LEN);
}

int32_t extra3d_face_walks_window(uint32_t* frame, int32_t channel, model3d_face* face)
{
    if (!face_ok(face) || !in_window(face->index) || !stamped_face(face))
        return 0;
    // Stamped once, on the first draw inside the window, and kept until the table is cleared, so
    // later passes of the window do not restart the face. As 0 means unstamped, a stamp at engine
    // time 0 is simply taken again.
    if (extra3d_face_times[face->index] == 0)
        extra3d_face_times[face->index] = engine_time_ms;
    walks(frame, channel, face, 0, 2, EXTRA3D_WALK_LEN, 255, slot_amount(channel));
    return 0;
}

int32_t extra3d_face_walks_plane(uint32_t* frame, int32_t channel, model3d_face* face)
{
    if (!face_ok(face) || !in_window(face->index & 255))
        return 0;
    // Full opacity where the first corner lies on the plane, falling by 7 per unit: 10 units away
    // gives 185, and from 37 units on the value is negative and held at 0.
    const float v = 255.0f - fabsf(face->v[0]->cx - extra3d_sweep_x) * 7.0f;
    int32_t opacity = engine_trunc32((double)v);
    if (opacity < 0)
        opacity = 0;
    walks(frame, channel, face, 0, 2, EXTRA3D_WALK_LEN, opacity, slot_amount(channel));
    return 0;
}

int32_t extra3d_face_walk_cycle(uint32_t* frame, int32_t channel, model3d_face* face)
{
    // The drawn group changes every 64 ms and the cycle repeats after 960 ms. At 1000 ms, 15 % 15
    // is 0, so faces 0, 16, 32 and so on draw.
    if (!face_ok(face) || (engine_time_ms >> 6) % 15 != (face->index & 15))
        return 0;
    walks(frame, channel, face, 0, 0, EXTRA3D_WALK_LEN, 96, slot_amount(channel));
    return 0;
}

int32_t extra3d_face_walks_tumble(uint32_t* frame, int32_t channel, model3d_face* face)
{
    // Written as a negated comparison so that a NaN depth is rejected too.
    if (!face_ok(face) || !(face->normal->cz >= 0.0f))
        return 0;
    const model3d_vertex* n = face->normal;
    const float t = (float)engine_time_ms;
    float rx, ry, rz;
    // Turns the untransformed normal at three unrelated rates, so the opacities of the face's
    // three walks drift apart over time.
    gfx_rotate3d(&rx, &ry, &rz, n->x, n->y, n->z, t / 400.0f, t / 555.0f, t / 333.0f);
    // Faces further along the model spread more: face 100 adds 2 to the slot's amount.
    const float spread = (float)face->index / 50.0f + slot_amount(channel);
    const int32_t o0 = engine_trunc32((double)(192.0f - rz * 192.0f));
    const int32_t o1 = engine_trunc32((double)(rx * 192.0f));
    const int32_t o2 = engine_trunc32((double)(ry * 192.0f));
    // The sign is dropped, so rx of 0.5 and -0.5 both give 96. Negating through unsigned avoids
    // overflow at the lowest 32-bit value.
    const int32_t opacity[3] = {o0, o1 < 0 ? (int32_t)(0u - (uint32_t)o1) : o1,
                                o2 < 0 ? (int32_t)(0u - (uint32_t)o2) : o2};
    for (int32_t w = 0; w < 3; w++)
        walks(frame, channel, face, w, w, 16, opacity[w], spread);
    return 0;
}

// Draws a two-line spike from the face's centre against its normal. It applies to even faces that
// already have a stamp, and it reads the stamps without setting them.
int32_t extra3d_face_spike(uint32_t* frame, int32_t, model3d_face* face)
{
    if (!face_ok(face) || !(face->normal->cz >= 0.0f) || (face->index & 1) || !stamped_face(face))
        return 0;
    const int32_t s = extra3d_face_times[face->index];
    if (s == 0)
        return 0;
    const int32_t since = (int32_t)((uint32_t)engine_time_ms - (uint32_t)s);
    // Varies the growth time by the stamp, so spikes started at different times do not grow in
    // step: with 800 ms and a stamp of 1000, 1000 % 7 is 6 and the result is 782.
    const int32_t per = (int32_t)((uint32_t)extra3d_fly_ms - 3u * (uint32_t)(s % 7));
    float a = (float)since / (float)per;
    // The spike disappears after 100 growth times, about 80 s at 800 ms.
    if (a > 100.0f)
        return 0;
    const model3d_vertex *p0 = face->v[0], *p1 = face->v[1], *p2 = face->v[2], *n = face->normal;
    const float gx = ((p0->cx + p1->cx) + p2->cx) / 3.0f;
    const float gy = ((p0->cy + p1->cy) + p2->cy) / 3.0f;
    const float gz = ((p0->cz + p1->cz) + p2->cz) / 3.0f;
    // Gives each run of 64 faces its own length: the divisor is 2, 3, 6 or 7, and the | 2 keeps it
    // from being 0. Faces 0 to 63 divide by 2, 64 to 127 by 3.
    a = a / (float)(((face->index >> 6) & 7) | 2);
    float tx = gx - n->cx * a, ty = gy - n->cy * a, tz = gz - n->cz * a;
    float r1x, r1y, r2x, r2y;
    // Opposite turns of 0.03 radians give the spike two separate base points, which share the
    // centre's depth. This has to come before gfx_project, which overwrites the tip coordinates.
    gfx_rotate2d(&r1x, &r1y, gx, gy, tx, ty, 0.03f);
    gfx_rotate2d(&r2x, &r2y, gx, gy, tx, ty, -0.03f);
    float r1z = gz, r2z = gz;
    gfx_project(&tx, &ty, &tz, 4096.0f);
    gfx_project(&r1x, &r1y, &r1z, 4096.0f);
    gfx_project(&r2x, &r2y, &r2z, 4096.0f);
    const uint8_t opacity = (uint8_t)engine_trunc32((double)(r1z * 2.0f));
    const int32_t x = engine_trunc32(tx), y = engine_trunc32(ty);
    gfx_line_aa(frame, engine_trunc32(r1x), engine_trunc32(r1y), x, y, white, opacity, 0);
    gfx_line_aa(frame, engine_trunc32(r2x), engine_trunc32(r2y), x, y, white, opacity, 0);
    return 0;
}
