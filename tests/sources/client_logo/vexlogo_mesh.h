// Meshes for the vexlogo walk tests: objects built as the loaders build
// them (points, faces, one normal vertex a face), with camera-space
// positions set directly, and a walk written out step by step over a plain
// search of the faces.
#pragma once
#include <array>
#include <vector>

#include "platform/plat_rand.h"
#include "r3d/model3d_build.h"
#include "tests/r3d/r3d_test_object.h"
#include "sources/client_logo/vexlogo_walk.h"

struct vex_mesh : test_object {
    vex_mesh(int32_t points, const std::vector<std::array<int32_t, 3>>& faces)
        : test_object(std::vector<std::array<float, 3>>((size_t)points), faces)
    {
    }
    void at(int32_t i, float x, float y, float z)
    {
        o.vertices[i].cx = x;
        o.vertices[i].cy = y;
        o.vertices[i].cz = z;
    }
};

// The walk from..from + count - 1.
inline std::vector<int32_t> vex_run(int32_t from, int32_t count)
{
    std::vector<int32_t> w;
    for (int32_t i = 0; i < count; i++)
        w.push_back(from + i);
    return w;
}

// A frame with every pixel 0.
inline bool vex_blank(const std::vector<uint32_t>& f)
{
    for (uint32_t v : f)
        if (v)
            return false;
    return true;
}

// A strip of n points zigzagging away along x: point i at (i x dx - 60,
// 10 or -10, z), faces (i, i + 1, i + 2).
inline std::vector<std::array<int32_t, 3>> vex_strip_faces(int32_t n)
{
    std::vector<std::array<int32_t, 3>> f;
    for (int32_t i = 0; i + 2 < n; i++)
        f.push_back({i, i + 1, i + 2});
    return f;
}

// One walk as the rules read: the first 8 faces (in face order) holding v
// and not three times one vertex, up to 7 redraws while the pick is the
// remembered face (face 0 at first), corners drawn until one is not v.
inline std::vector<int32_t> vex_reference_walk(const model3d_object* o, const model3d_vertex* v, int32_t length)
{
    std::vector<int32_t> out{v->index};
    int32_t on = 0;
    while ((int32_t)out.size() < length) {
        std::vector<int32_t> near;
        for (int32_t f = 0; f < o->face_count && near.size() < 8; f++) {
            const model3d_face* fc = &o->faces[f];
            bool same = fc->v[0] == fc->v[1] && fc->v[1] == fc->v[2];
            if (!same && (fc->v[0] == v || fc->v[1] == v || fc->v[2] == v))
                near.push_back(f);
        }
        if (near.empty()) {
            out.push_back(v->index);
            continue;
        }
        int32_t pick = near[(size_t)(crt_rand() % (int)near.size())];
        for (int again = 0; again < 7 && pick == on; again++)
            pick = near[(size_t)(crt_rand() % (int)near.size())];
        const model3d_vertex* next;
        do
            next = o->faces[pick].v[crt_rand() % 3];
        while (next == v);
        v = next;
        on = pick;
        out.push_back(v->index);
    }
    return out;
}
