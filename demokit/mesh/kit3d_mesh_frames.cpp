// Per-vertex frames of a mesh: smooth normals from its triangles and tangent
// frames for bump mapping, both following the vertex sharing made at load.
// Unit lengths come from the processor's reciprocal-square-root estimate
// with one Newton step.
#include <cmath>
#include <cstring>

#include "demokit/mesh/kit3d_mesh.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define KIT3D_HAVE_RSQRT 1
#endif

namespace kit3d {

float kit3d_rsqrt(float l)
{
#ifdef KIT3D_HAVE_RSQRT
    float r0 = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(l)));
    return 0.5f * r0 * (3.0f - l * r0 * r0);
#else
    return 1.0f / sqrtf(l);
#endif
}

namespace {

void add3(float* to, const float* v)
{
    to[0] += v[0];
    to[1] += v[1];
    to[2] += v[2];
}

float dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

void kit3d_mesh::build_normals()
{
    for (kit3d_vertex& v : vertices)
        memset(v.normal, 0, sizeof v.normal);
    for (int32_t t = 0; t < triangle_count; t++) {
        kit3d_vertex& a = vertices[(size_t)triangle_corners[3 * (size_t)t]];
        kit3d_vertex& b = vertices[(size_t)triangle_corners[3 * (size_t)t + 1]];
        kit3d_vertex& c = vertices[(size_t)triangle_corners[3 * (size_t)t + 2]];
        for (const kit3d_vertex* p : {&a, &b, &c})
            corner_points.push_back(flagged_vec3{1, p->position[0], p->position[1], p->position[2]});
        float e1[3], e2[3];
        for (int i = 0; i < 3; i++) {
            e1[i] = b.position[i] - a.position[i];
            e2[i] = c.position[i] - a.position[i];
        }
        const float f[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                            e1[0] * e2[1] - e1[1] * e2[0]};
        add3(a.normal, f);
        add3(b.normal, f);
        add3(c.normal, f);
    }
    for (kit3d_vertex& v : vertices) {
        float r = kit3d_rsqrt(dot3(v.normal, v.normal));
        for (float& n : v.normal)
            n *= r;
    }
    has_normals = true;
}

void kit3d_mesh::build_tangents()
{
    for (kit3d_vertex& v : vertices) {
        memset(v.tangent, 0, sizeof v.tangent);
        v.handedness = 0.0f;
        memset(v.bitangent, 0, sizeof v.bitangent);
    }
    for (int32_t t = 0; t < triangle_count; t++) {
        kit3d_vertex& p = vertices[(size_t)triangle_corners[3 * (size_t)t]];
        kit3d_vertex& q = vertices[(size_t)triangle_corners[3 * (size_t)t + 1]];
        kit3d_vertex& r = vertices[(size_t)triangle_corners[3 * (size_t)t + 2]];
        float du1 = q.texcoord[0] - p.texcoord[0], dv1 = q.texcoord[1] - p.texcoord[1];
        float du2 = r.texcoord[0] - p.texcoord[0], dv2 = r.texcoord[1] - p.texcoord[1];
        float det = du1 * dv2 - dv1 * du2;
        float tg[3] = {1.0f, 0.0f, 0.0f}, bt[3] = {0.0f, 1.0f, 0.0f};
        if (!(fabsf(det) < 1e-6f)) {
            float s = 1.0f / det;
            for (int i = 0; i < 3; i++) {
                float e1 = q.position[i] - p.position[i], e2 = r.position[i] - p.position[i];
                tg[i] = (dv2 * e1 - dv1 * e2) * s;
                bt[i] = (du1 * e2 - du2 * e1) * s;
            }
        }
        for (kit3d_vertex* v : {&p, &q, &r}) {
            add3(v->tangent, tg);
            add3(v->bitangent, bt);
        }
    }
    for (kit3d_vertex& v : vertices) {
        const float* n = v.normal;
        float d = dot3(n, v.tangent);
        float tp[3] = {v.tangent[0] - d * n[0], v.tangent[1] - d * n[1], v.tangent[2] - d * n[2]};
        float l = dot3(tp, tp);
        float m = kit3d_rsqrt(l);
        // A part below 2^-16 of the summed tangent is what the normal's
        // estimated unit length (off by up to about 2^-21, by how the
        // processor estimates) leaves of a tangent along the normal: on some
        // processors a residue, on others exactly none. Both count as none.
        if (!(l > dot3(v.tangent, v.tangent) * 0x1p-32f) || !std::isfinite(m)) {
            // Nothing perpendicular to the normal (or no number): no frame.
            memset(v.tangent, 0, sizeof v.tangent);
            memset(v.bitangent, 0, sizeof v.bitangent);
            v.handedness = -1.0f;
            continue;
        }
        for (float& c : tp)
            c *= m;
        const float k[3] = {n[1] * tp[2] - n[2] * tp[1], n[2] * tp[0] - n[0] * tp[2], n[0] * tp[1] - n[1] * tp[0]};
        v.handedness = dot3(v.bitangent, k) < 0.0f ? 1.0f : -1.0f;
        memcpy(v.tangent, tp, sizeof tp);
        memcpy(v.bitangent, k, sizeof k);
    }
    has_tangents = true;
}

}  // namespace kit3d
