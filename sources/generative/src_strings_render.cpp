// The strings drawn: walks along the figures' curves from the far end to the
// near end, beads, the dotted field and the spikes.
#include <cmath>

#include "app/app_shell.h"
#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "app/glshader.h"
#include "gfx/gfx_circle_octant.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_geom.h"
#include "gfx/gfx_line.h"
#include "platform/plat_rand.h"
#include "r3d/model3d.h"
#include "r3d/r3d_tri_flat.h"
#include "sources/frame/src_frame.h"
#include "sources/generative/src_strings.h"

namespace {

const uint8_t white[3] = {255, 255, 255};
const uint8_t black[3] = {0, 0, 0};

// One sample of a walk: the curve point and its projection (focal 1024).
struct strings_sample {
    float x, y, z;     // world
    float sx, sy, sz;  // projected; sz the depth
};

// Walks f from its far end to its near end in steps of step, calling
// draw(previous, current) for every sample after the first.
template <class F>
void walk(const strings_figure* f, double step, F&& draw)
{
    strings_sample prev{}, cur{};
    bool have_prev = false;
    for (float t = (float)(f->segments - 0.01); t >= 0.0f; t = (float)(t - step)) {
        int32_t s = (int32_t)t;
        if (s > STRINGS_SEGMENTS - 1)
            s = STRINGS_SEGMENTS - 1;
        float fr = t - std::floor(t);
        const float* a = f->chain[2 * s];
        const float* b = f->chain[2 * s + 1];
        const float* c = f->chain[2 * s + 2];
        cur.x = gfx_bezier2(a[0], b[0], c[0], fr);
        cur.y = gfx_bezier2(a[1], b[1], c[1], fr);
        cur.z = gfx_bezier2(a[2], b[2], c[2], fr);
        cur.sx = cur.x;
        cur.sy = cur.y;
        cur.sz = cur.z;
        gfx_project(&cur.sx, &cur.sy, &cur.sz, 1024.0f);
        if (have_prev)
            draw(prev, cur);
        prev = cur;
        have_prev = true;
    }
}

// A ring at a sample, its radius shrinking with depth. Most samples of a
// small frame lie far off it: those rings are not handed to the drawing.
void ring(uint32_t* frame, const strings_sample& p, gfx_rgb colour, uint8_t opacity)
{
    int32_t radius = p.sz > 1536.0f ? 0 : engine_trunc32(1536.0f / p.sz);
    const int32_t x = engine_trunc32(p.sx), y = engine_trunc32(p.sy);
    if (gfx_circle_reaches(x, y, radius))
        gfx_circle(frame, x, y, radius, colour, opacity);
}

// White rings fade toward the top of the frame (1080 rows, whatever the
// render height); the opacity wraps above and below.
void white_ring(uint32_t* frame, const strings_sample& p)
{
    uint8_t o = (uint8_t)(engine_trunc32(p.sy * 255.0f / 1080.0f) & 255);
    ring(frame, p, white, (uint8_t)(o / 2));
}

void line(uint32_t* frame, const strings_sample& a, const strings_sample& b, uint8_t opacity)
{
    gfx_line_aa(frame, engine_trunc32(a.sx), engine_trunc32(a.sy), engine_trunc32(b.sx), engine_trunc32(b.sy), white,
                opacity, 0);
}

void five_strings(const strings_state* st, uint32_t* frame)
{
    for (const strings_figure& f : st->figures)
        walk(&f, 0.01, [&](const strings_sample& p, const strings_sample& c) {
            line(frame, p, c, 255);
            white_ring(frame, c);
        });
    glshaders_select(app_arg_gpu ? 2 : 4);
}

// The field's depth is above 10 where it is drawn; points at 10 or less lift
// the pen.
template <class Depth>
void field_point(uint32_t* frame, float x, float y, float cx, float cy, int64_t t, Depth&& depth, bool* pen,
                 int32_t* px, int32_t* py)
{
    const int32_t w = frame_width;
    int64_t u = (int64_t)engine_trunc32(y + (x + 1.0f)) + t;
    int64_t v = (int64_t)engine_trunc32(((x + 1.0f) + x) + 3.0f * y) + t;
    double s1 = std::sin((double)(y / 100.0f));
    double s2 = std::sin(SRC_TWO_PI * (double)(u % 16000) / 16000.0);
    double s3 = std::sin(SRC_TWO_PI * (double)(v % 8000) / 8000.0);
    double s4 = std::sin(SRC_TWO_PI * (double)(u % 15000) / 15000.0);
    double c1 = std::cos((double)(x / 1000.0f));
    float bx = (float)(x / 2.5 - cx + x);
    float X = (float)(64.0 * (s1 + s3) + 32.0 * s2 + bx);
    float by = ((y - 100.0f - cy) - ((float)w - x) / 10.0f + 0.5f * y);
    float Y = (float)(8.0 * c1 + 32.0 * s4 + by);
    float Z = depth(x, y);
    float zz = Z;
    gfx_project(&X, &Y, &zz, 256.0f);
    int32_t ix = engine_trunc32(X), iy = engine_trunc32(Y);
    if (*pen && Z > 10.0f) {
        uint8_t o = (uint8_t)(engine_trunc32(255.0 - Z / 2.35) & 255);
        gfx_line_aa_dotted(frame, *px, *py, ix, iy, 2, white, o, 1);
    }
    if (Z > 10.0f) {
        *px = ix;
        *py = iy;
        *pen = true;
    } else {
        *pen = false;
    }
}

void dotted_field(uint32_t* frame, int64_t t)
{
    const float cx = (float)(frame_width / 2), cy = (float)(frame_height / 2);
    const float w = (float)frame_width, h = (float)frame_height;
    auto radius2 = [&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy); };
    auto column_z = [&](float x, float y) { return (float)(600.0 - std::sqrt((double)radius2(x, y))); };
    auto row_z = [&](float x, float y) {
        return (float)(std::sqrt((double)radius2(x, y)) / 50.0 + (x + y) / 7.0f);
    };
    int32_t px = 0, py = 0;
    for (float x = 0.0f; x < w; x += 32.0f) {
        bool pen = false;
        for (float y = 0.0f; y < h; y += 32.0f)
            field_point(frame, x, y, cx, cy, t, column_z, &pen, &px, &py);
    }
    for (float y = 0.0f; y < h; y += 32.0f) {
        bool pen = false;
        for (float x = 0.0f; x < w; x += 32.0f)
            field_point(frame, x, y, cx, cy, t, row_z, &pen, &px, &py);
    }
}

struct point3 {
    float x, y, z;
};

point3 project(point3 p)
{
    gfx_project(&p.x, &p.y, &p.z, 1024.0f);
    return p;
}

// The needle at one sample: base points E and F 1.5 units off the string,
// tip B k units further out, drawn where the base lies left of the wipe.
void spike(uint32_t* frame, int32_t slot, const strings_sample& p0, const strings_sample& p, float k, bool wipe,
           float wipe_x)
{
    float a = (float)(crt_rand() * 0.001);
    float rx = (float)(1.5 * std::sin(a)), ry = (float)(1.5 * std::cos(a)), rz = 0.0f;
    float nx, ny, nz;
    gfx_tri_normal(&nx, &ny, &nz, 0.0f, 0.0f, 0.0f, p.x - p0.x, p.y - p0.y, p.z - p0.z, rx, ry, rz);
    point3 A = {(float)(p.x + 1.5 * nx), (float)(p.y + 1.5 * ny), (float)(p.z + 1.5 * nz)};
    point3 B = {A.x + k * nx, A.y + k * ny, A.z + k * nz};
    point3 E{}, F{};
    gfx_rotate2d(&E.x, &E.y, A.x, A.y, B.x, B.y, 0.03f);
    gfx_rotate2d(&F.x, &F.y, A.x, A.y, B.x, B.y, -0.03f);
    E.z = F.z = A.z;
    point3 a2 = project(A), b2 = project(B), e2 = project(E), f2 = project(F);
    if (wipe && !(a2.x < wipe_x))
        return;
    model3d_vertex ve, vf, vb;
    ve.sx = engine_trunc32(e2.x);
    ve.sy = engine_trunc32(e2.y);
    vf.sx = engine_trunc32(f2.x);
    vf.sy = engine_trunc32(f2.y);
    vb.sx = engine_trunc32(b2.x);
    vb.sy = engine_trunc32(b2.y);
    model3d_face face;
    face.v[0] = &ve;
    face.v[1] = &vf;
    face.v[2] = &vb;
    r3d_tri_flat(frame, slot, &face, black);
    uint8_t o = (uint8_t)(engine_trunc32(255.0f - e2.x / 12.0f) & 255);
    gfx_line_aa(frame, ve.sx, ve.sy, vb.sx, vb.sy, white, o, 0);
    gfx_line_aa(frame, vf.sx, vf.sy, vb.sx, vb.sy, white, o, 0);
}

void single_string(const strings_state* st, uint32_t* frame, int32_t slot, int64_t t)
{
    dotted_field(frame, t);
    crt_srand(291);
    const strings_figure* f = &st->figures[0];
    walk(f, 0.005, [&](const strings_sample&, const strings_sample& c) { ring(frame, c, black, 255); });
    const int64_t elapsed = t - st->type_time;
    const bool wipe = st->fade == 0;
    const float k = wipe ? 5.0f : (float)strings_growth_ms(elapsed) / 160.0f;
    const float wipe_x = (float)(3 * elapsed - 100);
    walk(f, 0.01, [&](const strings_sample& p, const strings_sample& c) {
        line(frame, p, c, 64);
        spike(frame, slot, p, c, k, wipe, wipe_x);
        white_ring(frame, c);
    });
}

}  // namespace

void strings_render(module_ctx* ctx)
{
    const strings_state* st = src_instance<strings_state>(ctx);
    uint32_t* frame = *ctx->target;
    gfx_clear(frame);
    const int64_t t = engine_time_ms;
    if (st->type == 0)
        five_strings(st, frame);
    else
        single_string(st, frame, ctx->slot, t);
}
