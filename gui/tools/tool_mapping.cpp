// The mapping tool's commands: defaults, the tick that stores the edited
// triangle, the pictures it can use, and the render.
#include <cstring>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_fill.h"
#include "gfx/imgcache.h"
#include "gui/tools/tool_mapping.h"
#include "r3d/r3d_tri_textured.h"

// Keeps a list of textured triangles and draws them in perspective on a cleared frame. Editing
// goes through a separate copy: choosing a triangle loads its record into edit, and each tick
// writes edit back to the active record. The two must change together, or the next tick would
// overwrite the newly chosen triangle with the former one's values. Textures are looked up by
// index in a list collected from the image cache.
mapping_state mapping_block;
picture* mapping_pictures[MAPPING_PICTURES_MAX];
int32_t mapping_picture_count;

// The tick and the render use the instance when the context has one; reset and the active-triangle
// functions work on mapping_block directly.
static mapping_state* state_of(module_ctx* ctx)
{
    return ctx->instance ? (mapping_state*)ctx->instance : &mapping_block;
}

// Each row holds x, y, z, u, v of one corner: a base from -50 to 50 at y 0 and an apex at y 50,
// with the texture's u centred on the apex.
static mapping_record default_record()
{
    mapping_record r{};
    const float corners[3][5] = {{-50, 0, 1, 0, 0}, {50, 0, 1, 1, 0}, {0, 50, 1, 0.5f, 1}};
    for (int k = 0; k < 3; k++) {
        r.v[k] = model3d_vertex{};
        r.v[k].x = corners[k][0];
        r.v[k].y = corners[k][1];
        r.v[k].z = corners[k][2];
        r.v[k].u = corners[k][3];
        r.v[k].v = corners[k][4];
    }
    r.tex = 0;
    return r;
}

static void mapping_reset()
{
    mapping_state& st = mapping_block;
    for (mapping_record& r : st.records)
        r = default_record();
    st.count = 1;
    st.active = 1;
    // Loading edit here keeps the first tick from replacing record 0 with stale values.
    st.edit = st.records[0];
}

static void mapping_tick(mapping_state* st)
{
    if (st->active >= 1 && st->active <= MAPPING_TRIANGLES)
        st->records[st->active - 1] = st->edit;
}

// The list holds borrowed pointers, and nothing here frees them. Its indexes skip unsuitable
// entries: if cache entry 0 is 8-bit and entry 1 is 32-bit, texture 0 is cache entry 1.
static void mapping_collect_pictures()
{
    const int n = gfx_imgcache_count();
    for (int i = 0; i < n && i < MAPPING_PICTURES_MAX && mapping_picture_count < MAPPING_PICTURES_MAX; i++) {
        picture* p = gfx_imgcache_get(i);
        if (p && p->kind == PIC_32BIT)
            mapping_pictures[mapping_picture_count++] = p;
    }
}

// Perspective at a focal length of 256 pixels around the frame's middle;
// depth 0 counts as 0.0001.
static void project(model3d_vertex* v, int32_t half_w, int32_t half_h)
{
    const float z = v->z == 0.0f ? MAPPING_NEAR_Z : v->z;
    // With x = 1, z = 2 and half_w = 320 this gives 1 * 256 / 2 + 320 = 448. cx and cy take the
    // truncated pixel, while cz keeps the original depth, even when it is 0.
    const int32_t px = engine_trunc32(v->x * MAPPING_FOCAL / z + (float)half_w);
    const int32_t py = engine_trunc32(v->y * MAPPING_FOCAL / z + (float)half_h);
    v->sx = px;
    v->sy = py;
    v->cx = (float)px;
    v->cy = (float)py;
    v->cz = v->z;
}

static void mapping_render(mapping_state* st, uint32_t* frame, int32_t slot)
{
    if (!frame)
        return;
    gfx_clear(frame);
    const int32_t count = st->count < 0 ? 0 : st->count > MAPPING_TRIANGLES ? MAPPING_TRIANGLES : st->count;
    for (int32_t n = 0; n < count; n++) {
        mapping_record& r = st->records[n];
        // The projection is written into the record's own vertices, and the face below points at
        // them, so it must be done before drawing.
        for (model3d_vertex& v : r.v)
            project(&v, frame_width / 2, frame_height / 2);
        // A texture number outside the list draws nothing.
        if (r.tex < 0 || r.tex >= mapping_picture_count)
            continue;
        model3d_face face{};
        face.v[0] = &r.v[0];
        face.v[1] = &r.v[1];
        face.v[2] = &r.v[2];
        face.texture = mapping_pictures[r.tex];
        r3d_tri_textured(frame, slot, &face, 0);
    }
}

int32_t mapping_active_get()
{
    return mapping_block.active;
}

// A number outside 1..32 is ignored and leaves both active and edit unchanged.
void mapping_active_set(int32_t n)
{
    if (n < 1 || n > MAPPING_TRIANGLES)
        return;
    mapping_block.active = n;
    mapping_block.edit = mapping_block.records[n - 1];
}

void tool_mapping_proc(uint8_t cmd, module_ctx* ctx)
{
    switch (cmd) {
    case MOD_CMD_RESET:
        mapping_reset();
        break;
    case MOD_CMD_TICK:
        mapping_tick(state_of(ctx));
        break;
    case MOD_CMD_RENDER:
        mapping_render(state_of(ctx), ctx->target ? *ctx->target : nullptr, ctx->slot);
        break;
    case MOD_CMD_BUILD_GUI:
        // The panel takes the texture number's upper limit from mapping_picture_count when it is
        // built, so pictures collected afterwards do not raise it until the next build.
        mapping_build_panel(ctx);
        break;
    case MOD_CMD_INIT_DONE:
        mapping_collect_pictures();
        break;
    default:
        break;
    }
    ctx->state_block = &mapping_block;
    ctx->state_size = (int32_t)sizeof mapping_block;
}
