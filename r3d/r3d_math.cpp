/*
 * Builds 4x4 transforms, inverts them and carries planes through them. Each rotate, translate and
 * scale call sets a few entries in a local identity and hands it to premultiply, which combines it
 * with the caller's matrix through r3d_mat_mul. The caller's matrix must therefore hold valid
 * values, usually from r3d_mat_identity, before the first such call.
 */
#include "r3d/r3d_math.h"

#include <atomic>
#include <cmath>

#include "app/log.h"

r3d_mat4* r3d_mat_identity(r3d_mat4* m)
{
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            m->m[i][j] = i == j ? 1.0f : 0.0f;
    return m;
}

void r3d_mat_mul(const r3d_mat4* a, const r3d_mat4* b, r3d_mat4* out)
{
    // Gathered in a local because premultiply passes m as both a and out; writing in place would
    // overwrite entries later sums still read.
    r3d_mat4 t;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            t.m[i][j] = b->m[i][0] * a->m[0][j] + b->m[i][1] * a->m[1][j] + b->m[i][2] * a->m[2][j] +
                        b->m[i][3] * a->m[3][j];
    *out = t;
}

// m = r x m.
static void premultiply(r3d_mat4* m, const r3d_mat4& r)
{
    r3d_mat_mul(m, &r, m);
}

void r3d_mat_rotate_x(r3d_mat4* m, float angle)
{
    float c = cosf(angle), s = sinf(angle);
    r3d_mat4 r;
    r3d_mat_identity(&r);
    // A quarter turn (c = 0, s = 1) takes +y to +z.
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    premultiply(m, r);
}

void r3d_mat_rotate_y(r3d_mat4* m, float angle)
{
    float c = cosf(angle), s = sinf(angle);
    r3d_mat4 r;
    r3d_mat_identity(&r);
    r.m[0][0] = c;
    // A quarter turn takes +x to -z, and +z to +x.
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    premultiply(m, r);
}

void r3d_mat_rotate_z(r3d_mat4* m, float angle)
{
    float c = cosf(angle), s = sinf(angle);
    r3d_mat4 r;
    r3d_mat_identity(&r);
    r.m[0][0] = c;
    // A quarter turn takes +x to +y.
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    premultiply(m, r);
}

void r3d_mat_translate(r3d_mat4* m, float x, float y, float z)
{
    r3d_mat4 t;
    r3d_mat_identity(&t);
    t.m[3][0] = x;
    t.m[3][1] = y;
    t.m[3][2] = z;
    premultiply(m, t);
}

void r3d_mat_scale_w(r3d_mat4* m, float s)
{
    r3d_mat4 t;
    r3d_mat_identity(&t);
    t.m[3][3] = s;
    premultiply(m, t);
}

int32_t invert_matrix(const r3d_mat4* src, r3d_mat4* dst)
{
    // A singular camera or object matrix may come every frame from a render
    // worker: one line in the run's log is enough.
    static std::atomic<bool> reported{false};
    const float(*s)[4] = src->m;
    float(*d)[4] = dst->m;
    // These three cofactors are the first row of the adjugate; their products with column 0 of the
    // source sum to the determinant.
    d[0][0] = s[1][1] * s[2][2] - s[1][2] * s[2][1];
    d[0][1] = -s[0][1] * s[2][2] + s[0][2] * s[2][1];
    d[0][2] = s[0][1] * s[1][2] - s[0][2] * s[1][1];
    float det = s[0][0] * d[0][0] + s[1][0] * d[0][1] + s[2][0] * d[0][2];
    if (det == 0.0f) {
        // Row 0 of dst already holds cofactors here, so the whole matrix is rewritten.
        r3d_mat_identity(dst);
        if (!reported.exchange(true))
            log_msg("invert_matrix: det = 0 !");
        return 0;
    }
    d[1][0] = -s[1][0] * s[2][2] + s[1][2] * s[2][0];
    d[1][1] = s[0][0] * s[2][2] - s[0][2] * s[2][0];
    d[1][2] = -s[0][0] * s[1][2] + s[0][2] * s[1][0];
    d[2][0] = s[1][0] * s[2][1] - s[1][1] * s[2][0];
    d[2][1] = -s[0][0] * s[2][1] + s[0][1] * s[2][0];
    d[2][2] = s[0][0] * s[1][1] - s[0][1] * s[1][0];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            d[i][j] /= det;
    // The inverse translation is the negated source translation times the inverted block, so this
    // must follow the division. With scale 2 and translation (4, 0, 0), d[0][0] is 0.5 and d[3][0]
    // is -2: x = 1 goes to 6 and back to 1.
    for (int j = 0; j < 3; j++)
        d[3][j] = -(s[3][0] * d[0][j] + s[3][1] * d[1][j] + s[3][2] * d[2][j]);
    d[0][3] = d[1][3] = d[2][3] = 0.0f;
    d[3][3] = 1.0f;
    return 1;
}

r3d_plane* r3d_plane_transform(const r3d_plane* in, r3d_plane* out, const r3d_mat4* m)
{
    const float(*a)[4] = m->m;
    float n[3] = {in->nx, in->ny, in->nz};
    float p[3] = {0.0f, 0.0f, 0.0f};
    bool moved = true;
    // Finds a point on the plane along the first axis with a nonzero normal component; with d = 0
    // the origin serves. Plane (0, 2, 0, -6) gives (0, 3, 0); moved by 5 in y that is (0, 8, 0),
    // so the new d is -16.
    if (in->d != 0.0f) {
        int axis = n[0] != 0.0f ? 0 : n[1] != 0.0f ? 1 : n[2] != 0.0f ? 2 : -1;
        if (axis < 0)
            moved = false;  // no point on such a plane: taken as the origin, unmoved
        else
            p[axis] = -in->d / n[axis];
    }
    float q[3] = {0.0f, 0.0f, 0.0f};
    float r[3];
    for (int j = 0; j < 3; j++) {
        if (moved)
            q[j] = p[0] * a[0][j] + p[1] * a[1][j] + p[2] * a[2][j] + a[3][j];
        r[j] = n[0] * a[0][j] + n[1] * a[1][j] + n[2] * a[2][j];
    }
    // The input was read into locals, so out may be the same plane as in.
    out->nx = r[0];
    out->ny = r[1];
    out->nz = r[2];
    out->d = -(r[0] * q[0] + r[1] * q[1] + r[2] * q[2]);
    return out;
}
