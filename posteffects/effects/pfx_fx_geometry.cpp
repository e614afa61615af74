// Rotate 90, tile, 3D plane, stretch and kaleidoscope: the frame turned a
// quarter, its edges cross-faded, or drawn as textured triangles (a turned
// plane, a pushed quadrilateral, mirrored cells) from the scratch frame it
// was exchanged into.
#include <algorithm>
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/gfx_fill.h"
#include "gfx/scalers.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_frame.h"
#include "posteffects/kernels/pfx_k_kaleido.h"
#include "posteffects/kernels/pfx_k_plane.h"
#include "posteffects/kernels/pfx_k_tile.h"
#include "posteffects/pfx_buffers.h"
#include "posteffects/pfx_link.h"

#define ROTATE_TILE 32        // the turned square is copied in blocks this size
#define ROTATE_ZOOM_AT 20     // the enlarged block's first row and column

enum pfx_stretch_type : uint8_t {
    PFX_STRETCH_HOR = 0,
    PFX_STRETCH_VER = 1,
    PFX_STRETCH_SKEW_HOR = 2,
    PFX_STRETCH_SKEW_VER = 3,
};

// The centred square turned a quarter to the right (or left) between black
// bands, copied block by block so both frames are walked in cache-sized
// pieces.
static void rotate_square(const uint32_t* src, uint32_t* dst, bool left)
{
    const int32_t w = frame_width, h = frame_height, m = (w - h) / 2;
    for (int32_t y = 0; y < h; y++) {
        uint32_t* row = dst + (size_t)y * w;
        memset(row, 0, (size_t)m * 4);
        memset(row + m + h, 0, (size_t)(w - m - h) * 4);
    }
    for (int32_t r0 = 0; r0 < h; r0 += ROTATE_TILE)
        for (int32_t c0 = 0; c0 < h; c0 += ROTATE_TILE) {
            const int32_t r1 = std::min(r0 + ROTATE_TILE, h), c1 = std::min(c0 + ROTATE_TILE, h);
            for (int32_t r = r0; r < r1; r++) {
                const uint32_t* s = src + (size_t)r * w + m;
                if (left)
                    for (int32_t c = c0; c < c1; c++)
                        dst[(size_t)(h - 1 - c) * w + m + r] = s[c];
                else
                    for (int32_t c = c0; c < c1; c++)
                        dst[(size_t)c * w + m + h - 1 - r] = s[c];
            }
        }
}

void pfx_fx_rotate_90(module_ctx* ctx)
{
    uint32_t** scratch = pfx_fx_scratch(ctx);
    if (!scratch || frame_width < frame_height)
        return;
    const pfx_record* rec = (const pfx_record*)ctx->instance;
    rotate_square(*ctx->target, *scratch, rec->rotate_90_left != 0);
    // The block is W wide and W / 2 high from (20, 20), its rows running on
    // into the next frame row; it is held to H - 20 rows, so its last row
    // reads at most into the scratch frame's spare row.
    const int32_t w = frame_width, rows = std::min(w / 2, frame_height - ROTATE_ZOOM_AT);
    if (rec->rotate_90_zoom && rows > 0)
        gfx_scale_bilinear32(*ctx->target, w, frame_height, *scratch + (size_t)ROTATE_ZOOM_AT * w + ROTATE_ZOOM_AT,
                             w, rows, w, w);
    else
        mem_swap_ptr(ctx->target, scratch);
}

void pfx_fx_tile(module_ctx* ctx)
{
    pfx_record* rec = (pfx_record*)ctx->instance;
    if (!rec || !ctx->target || !*ctx->target || frame_width <= 0 || frame_height <= 0)
        return;
    const int32_t size = std::clamp(pfx_fx_level(ctx, &rec->tile_size, rec->tile_size_gen, 0, 255), 0, 255);
    if (size != 0)
        pfx_k_tile_seams(*ctx->target, size);
}

// The input picture moved into the scratch frame (which the returned
// picture describes) and the frame, now the destination, cleared when asked.
static picture texture_over_scratch(module_ctx* ctx, uint32_t** scratch, bool clear)
{
    mem_swap_ptr(ctx->target, scratch);
    if (clear)
        gfx_clear(*ctx->target);
    picture tex{};
    tex.kind = PIC_32BIT;
    tex.width = frame_width;
    tex.height = frame_height;
    tex.pixels = *scratch;
    return tex;
}

// An angle of 0..511 in radians: 256 is no turn, 0..511 about -pi/2..pi/2.
static float plane_angle(int32_t a)
{
    return (float)((a - 256) / 162.9746617566972);
}

void pfx_fx_3dplane(module_ctx* ctx)
{
    uint32_t** scratch = pfx_fx_scratch(ctx);
    if (!scratch)
        return;
    pfx_record* rec = (pfx_record*)ctx->instance;
    int32_t angle[3] = {rec->_3dplane_angle_x, rec->_3dplane_angle_y, rec->_3dplane_angle_z};
    const uint8_t link = rec->_3dplane_angle_gen;
    if (link != PFX_LINK_OFF && rec->_3dplane_angle_control < 3) {
        // The link works on a copy: a touchpad value turns the plane for this
        // frame only and the record keeps its angle.
        int32_t* a = &angle[rec->_3dplane_angle_control];
        const int32_t v = pfx_fx_level(ctx, a, link, 0, 511);
        if (link != PFX_LINK_TOUCH_X && link != PFX_LINK_TOUCH_Y)
            *a = v;
    }
    picture tex = texture_over_scratch(ctx, scratch, true);
    pfx_k_3dplane(*ctx->target, ctx->slot, &tex, plane_angle(angle[0]), plane_angle(angle[1]),
                  plane_angle(angle[2]), (float)rec->_3dplane_scale * 0.015625f, 5 * rec->_3dplane_pos_x,
                  5 * rec->_3dplane_pos_y);
}

void pfx_fx_stretch(module_ctx* ctx)
{
    uint32_t** scratch = pfx_fx_scratch(ctx);
    if (!scratch)
        return;
    pfx_record* rec = (pfx_record*)ctx->instance;
    const int32_t level = std::clamp(pfx_fx_level(ctx, &rec->stretch_level, rec->stretch_level_gen, 0, 255), 0, 255);
    const int32_t d = level - 128, r = frame_width - 1, b = frame_height - 1;
    picture tex = texture_over_scratch(ctx, scratch, true);
    model3d_vertex tl, tr, bl, br;
    tl.sx = 0, tl.sy = 0, tl.u = 0, tl.v = 0;
    tr.sx = r, tr.sy = 0, tr.u = 1, tr.v = 0;
    bl.sx = 0, bl.sy = b, bl.u = 0, bl.v = 1;
    br.sx = r, br.sy = b, br.u = 1, br.v = 1;
    tl.cz = tr.cz = bl.cz = br.cz = 1.0f;
    switch (rec->stretch_type) {
    case PFX_STRETCH_HOR:
        tl.sx -= d, tr.sx += d, bl.sx -= d, br.sx += d;
        break;
    case PFX_STRETCH_VER:
        tl.sy -= d, tr.sy -= d, bl.sy += d, br.sy += d;
        break;
    case PFX_STRETCH_SKEW_HOR:
        tl.sx -= d, tr.sx -= d, bl.sx += d, br.sx += d;
        break;
    case PFX_STRETCH_SKEW_VER:
        tl.sy += d, tr.sy -= d, bl.sy += d, br.sy -= d;
        break;
    default:
        break;
    }
    model3d_face face;
    face.texture = &tex;
    model3d_vertex* tris[2][3] = {{&tl, &tr, &bl}, {&tr, &br, &bl}};
    for (auto& t : tris) {
        std::copy(t, t + 3, face.v);
        r3d_tri_textured(*ctx->target, ctx->slot, &face, 0);
    }
}

void pfx_fx_kaleido(module_ctx* ctx)
{
    uint32_t** scratch = pfx_fx_scratch(ctx);
    pfx_record* rec = scratch ? (pfx_record*)ctx->instance : nullptr;
    if (!rec || (rec->kaleido_type != PFX_KALEIDO_V1 && rec->kaleido_type != PFX_KALEIDO_V2))
        return;
    // The range reaches H, but the stored value goes on unchanged without a
    // link (the default 256 on a shorter frame too); the kernels keep their
    // texture points on the picture whatever the size.
    const int32_t size = pfx_fx_level(ctx, &rec->kaleido_size, rec->kaleido_size_gen, PFX_KALEIDO_SIZE_MIN,
                                      std::max(frame_height, (int32_t)PFX_KALEIDO_SIZE_MIN));
    picture tex = texture_over_scratch(ctx, scratch, false);
    if (rec->kaleido_type == PFX_KALEIDO_V1)
        pfx_k_kaleido_v1(*ctx->target, ctx->slot, &tex, size, rec->kaleido_pos_x, rec->kaleido_pos_y,
                         rec->kaleido_rot);
    else
        pfx_k_kaleido_v2(*ctx->target, ctx->slot, &tex, size, rec->kaleido_pos_x, rec->kaleido_pos_y,
                         rec->kaleido_rot);
}
