// The vectorize effect: the frame redrawn as the vectorize kernel's mesh,
// each triangle in its colour, outlined ("wire_luma") or filled
// ("flat_luma", through the channel's span-table slot), on black. The
// kernel's work areas and cursor are one set for the process while channels
// render on different workers, so one lock covers the triangulation and the
// drawing that reads its results.
#include <mutex>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_frame.h"
#include "posteffects/kernels/pfx_k_vectorize.h"
#include "r3d/r3d_tri_flat.h"

static std::mutex vectorize_lock;

void pfx_fx_vectorize(module_ctx* ctx)
{
    pfx_record* r = (pfx_record*)ctx->instance;
    if (!r || !ctx->target || !*ctx->target || ctx->slot >= PFX_CHANNELS)
        return;
    const int32_t n = engine_clamp(pfx_fx_level(ctx, &r->vectorize_level, r->vectorize_level_gen, 200, 1000), 200, 1000);
    uint32_t* frame = *ctx->target;
    std::lock_guard<std::mutex> hold(vectorize_lock);
    // Without work areas for this frame (a failed set-up) the frame stays.
    if (!pfx_k_vectorize_fits(frame_width, frame_height))
        return;
    pfx_vz_triangle* tris;
    pfx_vz_point* points;
    int32_t tri_count, point_count;
    pfx_k_vectorize_triangulate(frame, frame_width, &tris, &tri_count, &points, &point_count, n);
    gfx_clear(frame);
    model3d_vertex v[3];
    model3d_face face;
    for (int i = 0; i < 3; i++)
        face.v[i] = &v[i];
    for (int32_t i = 0; i < tri_count; i++) {
        const pfx_vz_triangle& t = tris[i];
        const int32_t corner[3] = {t.p1, t.p2, t.p3};
        for (int k = 0; k < 3; k++) {
            v[k].sx = (int32_t)points[corner[k]].x;
            v[k].sy = (int32_t)points[corner[k]].y;
        }
        const uint8_t rgb[3] = {(uint8_t)(t.colour >> 16), (uint8_t)(t.colour >> 8), (uint8_t)t.colour};
        if (r->vectorize_type == 0)
            gfx_face_outline_aa(frame, &face, rgb);
        else
            r3d_tri_flat(frame, ctx->slot, &face, rgb);
    }
}
