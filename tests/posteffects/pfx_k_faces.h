// A triangle sink that records the faces a kernel hands on: each corner's
// screen point and texture point.
#pragma once
#include <vector>

#include "posteffects/kernels/pfx_k_tri.h"

struct pfx_corner_rec {
    int32_t sx, sy;
    float u, v, cz;
    bool operator==(const pfx_corner_rec&) const = default;
};

struct pfx_face_rec {
    pfx_corner_rec c[3];
    const picture* texture;
};

struct FaceRecorder : pfx_tri_sink {
    std::vector<pfx_face_rec> faces;
    FaceRecorder() : pfx_tri_sink{record, nullptr, 0} {}
    static void record(pfx_tri_sink* sink, const model3d_face* face)
    {
        pfx_face_rec f{};
        for (int i = 0; i < 3; i++) {
            const model3d_vertex* v = face->v[i];
            f.c[i] = {v->sx, v->sy, v->u, v->v, v->cz};
        }
        f.texture = face->texture;
        static_cast<FaceRecorder*>(sink)->faces.push_back(f);
    }
};
