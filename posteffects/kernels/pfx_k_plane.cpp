// The 3D plane: four corners through one turning matrix, projected by hand
// (the matrix has no translation; the depth is pushed 64 units away), and
// the two textured triangles between them.
#include "posteffects/kernels/pfx_k_plane.h"

#include <cmath>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "r3d/r3d_math.h"

#define PLANE_HALF_W 32
#define PLANE_DEPTH 64.0f

// a - b, held to the 32-bit range (a corner far off the frame stays off it).
static int32_t shifted(int32_t a, int32_t b)
{
    // Two 32-bit values can differ by more than 32 bits hold, so the difference is taken in 64.
    const int64_t d = (int64_t)a - b;
    return d < INT32_MIN ? INT32_MIN : d > INT32_MAX ? INT32_MAX : (int32_t)d;
}

// All four corners are projected before the first face goes out, so a plane is handed over whole
// or not at all. The vertices and the face are locals, and the face is refilled for the second
// triangle: a sink must finish with them before it returns.
void pfx_k_3dplane_faces(picture* texture, float ax, float ay, float az, float scale, int32_t px, int32_t py,
                         pfx_tri_sink* sink)
{
    const int32_t w = frame_width, h = frame_height;
    if (!sink || w <= 0 || h <= 0)
        return;
    // The division is done in integers, so the half height is a whole number: 18 for 1920 x 1080,
    // and 22 rather than 22.4 for 1000 x 700.
    const float half_h = (float)(PLANE_HALF_W * h / w);
    const float lo = 0.0025f, hi = 0.9975f;
    model3d_vertex v[4];
    const float at[4][4] = {{-PLANE_HALF_W, -half_h, lo, lo},
                            {PLANE_HALF_W, -half_h, hi, lo},
                            {PLANE_HALF_W, half_h, hi, hi},
                            {-PLANE_HALF_W, half_h, lo, hi}};
    r3d_mat4 m;
    r3d_mat_identity(&m);
    r3d_mat_rotate_x(&m, ax);
    r3d_mat_rotate_y(&m, ay);
    r3d_mat_rotate_z(&m, az);
    // At scale 1 an unturned plane just fills the frame's width: corner x = 32 at depth 64 lands
    // 32 * w / 64 = w / 2 from the centre.
    const float f = (float)w * scale;
    const float xc = (float)(w / 2), yc = (float)(h / 2);
    for (int i = 0; i < 4; i++) {
        model3d_vertex& p = v[i];
        p.x = at[i][0];
        p.y = at[i][1];
        p.z = 0.0f;
        p.u = at[i][2];
        p.v = at[i][3];
        p.cx = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0];
        p.cy = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1];
        p.cz = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + PLANE_DEPTH;
        // Written as a negated test so that a NaN depth is refused too; a corner at or behind the
        // eye cannot be divided through.
        if (!(p.cz > 0.0f) || !std::isfinite(p.cz))
            return;
        const float qx = p.cx * f / p.cz + xc, qy = p.cy * f / p.cz + yc;
        p.sx = shifted(engine_trunc32(qx), px);
        p.sy = shifted(engine_trunc32(qy), py);
    }
    model3d_face face;
    face.texture = texture;
    // Both triangles run the same way round and share the diagonal from corner 0 to corner 2.
    static const int order[2][3] = {{0, 1, 2}, {2, 3, 0}};
    for (const auto& tri : order) {
        for (int j = 0; j < 3; j++)
            face.v[j] = &v[tri[j]];
        sink->face(sink, &face);
    }
}

void pfx_k_3dplane(uint32_t* dest, int32_t channel, picture* texture, float ax, float ay, float az, float scale,
                   int32_t px, int32_t py)
{
    pfx_tri_sink sink = pfx_tri_drawer(dest, channel);
    if (dest)
        pfx_k_3dplane_faces(texture, ax, ay, az, scale, px, py, &sink);
}
