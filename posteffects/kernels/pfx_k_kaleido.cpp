// The kaleidoscope's cells. Every step is taken in single precision and
// stored before the next one (the grid and the corners must land on the
// same pixels on every build), truncations toward zero.
#include "posteffects/kernels/pfx_k_kaleido.h"

#include <algorithm>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/img_mix.h"

namespace {

// Indices into tex_u and tex_v: the texture's centre and the points left of, right of, above and
// below it.
enum { TEX_M, TEX_L, TEX_R, TEX_T, TEX_B };

struct corner {
    float x, y;   // cell units
};

// A cell's shape: corner i lies at at[i] and samples texture point tex[i], and tri names three
// corners per triangle. The arrays are sized for the larger "v1" cell; points and triangles bound
// the loops for the smaller ones.
struct layout {
    int32_t points;
    corner at[9];
    uint8_t tex[9];
    int32_t triangles;
    uint8_t tri[8][3];
};

// Half a cell's height in units of its half width. The 0.866 in frame_of and v1_grid is the same
// ratio and has to change with it.
const float V1_ROW = 0.866f;

// The left side samples M, L, M and the right side M, R, M, so mirroring every other column makes
// neighbours share the same texture points along their common side. Top and bottom sides match
// without mirroring.
const layout v1_cells = {
    9,
    {{-1, -V1_ROW}, {0, -V1_ROW}, {1, -V1_ROW}, {-1, 0}, {0, 0}, {1, 0}, {-1, V1_ROW}, {0, V1_ROW}, {1, V1_ROW}},
    {TEX_M, TEX_T, TEX_M, TEX_L, TEX_M, TEX_R, TEX_M, TEX_T, TEX_M},
    8,
    {{0, 1, 3}, {1, 4, 3}, {1, 5, 4}, {1, 2, 5}, {3, 7, 6}, {3, 4, 7}, {4, 5, 7}, {5, 8, 7}},
};

// Layout A (rows with an odd counter, shifted half a cell right), layout B.
const layout v2_cells[2] = {
    {7,
     {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 1.5f}, {0, 2.5f}, {1, 1.5f}},
     {TEX_T, TEX_R, TEX_B, TEX_L, TEX_B, TEX_R, TEX_T},
     6,
     {{0, 1, 2}, {2, 3, 0}, {0, 3, 4}, {3, 5, 4}, {3, 2, 6}, {3, 6, 5}}},
    {7,
     {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 1.5f}, {0, 2.5f}, {1, 1.5f}},
     {TEX_L, TEX_T, TEX_R, TEX_B, TEX_R, TEX_T, TEX_L},
     6,
     {{0, 1, 3}, {1, 2, 3}, {0, 5, 4}, {0, 3, 5}, {2, 3, 5}, {2, 6, 5}}},
};

// What every cell of a call shares.
struct pattern_frame {
    float f, xc, yc, c, s;
    int32_t dx, dy;
    float tex_u[5], tex_v[5];
    picture* texture;
    pfx_tri_sink* sink;
};

// One cell centred at (x + dx, y + dy); shift is f for layout A of "v2".
void draw_cell(const pattern_frame& p, const layout& l, int32_t x, int32_t y, int32_t k, bool shift)
{
    const float X = (float)(x + p.dx), Y = (float)(y + p.dy);
    // Odd columns keep the layout's left and right, even ones swap them.
    const float m = (k & 1) ? 1.0f : -1.0f;
    model3d_vertex v[9];
    for (int32_t i = 0; i < l.points; i++) {
        const float ox = l.at[i].x * p.f, oy = l.at[i].y * p.f;
        float px = X + m * ox;
        if (shift)
            px = px + p.f;
        // From here the corner is turned about the frame centre (xc, yc); the cell shift is
        // already in X and Y, so it turns along with the pattern.
        const float DX = px - p.xc;
        const float DY = (oy + Y) - p.yc;
        const float cx = p.c * DX, sx_ = p.s * DY, sxd = p.s * DX, cy = p.c * DY;
        const float ax = cx + p.xc, ay = sxd + p.yc;
        v[i].sx = engine_trunc32(ax - sx_);
        v[i].sy = engine_trunc32(ay + cy);
        v[i].u = p.tex_u[l.tex[i]];
        v[i].v = p.tex_v[l.tex[i]];
        v[i].cz = 1.0f;
    }
    model3d_face face;
    face.texture = p.texture;
    for (int32_t t = 0; t < l.triangles; t++) {
        for (int32_t j = 0; j < 3; j++)
            face.v[j] = &v[l.tri[t][j]];
        // The face and its corners live on this stack and the face is refilled for the next
        // triangle, so a sink may use them only during the call.
        p.sink->face(p.sink, &face);
    }
}

pattern_frame frame_of(bool v1, picture* texture, int32_t size, int32_t pos_x, int32_t pos_y, int32_t rot,
                       pfx_tri_sink* sink)
{
    pattern_frame p{};
    const int32_t h = size / 2;
    p.f = (float)h;
    p.xc = (float)(frame_width / 2);
    p.yc = (float)(frame_height / 2);
    const float angle = (float)(rot * 0.049087385203125);
    p.c = img_cosf(angle);
    // The factor is pi / 64: rot 32 gives about 1.571, a quarter turn.
    p.s = img_sinf(angle);
    p.dx = -(pos_x * h) / 64;
    // 0.01353125 is 0.866 / 64, so pos_y 64 moves "v1" up by half of its lower cell height, as it
    // moves "v2" up by h.
    p.dy = v1 ? engine_trunc32(-(pos_y * h) * 0.01353125) : -(pos_y * h) / 64;
    // The sampled half width as a fraction of the frame: size 128 in a 640 wide frame gives 64 /
    // 640 = 0.1, so u runs from 0.4 to 0.6.
    const float du = p.f / (float)frame_width;
    const float dv = v1 ? (float)((double)p.f * 0.866 / frame_height) : p.f / (float)frame_height;
    p.tex_u[TEX_M] = p.tex_u[TEX_T] = p.tex_u[TEX_B] = 0.5f;
    p.tex_v[TEX_M] = p.tex_v[TEX_L] = p.tex_v[TEX_R] = 0.5f;
    p.tex_u[TEX_L] = 0.5f - du;
    p.tex_u[TEX_R] = 0.5f + du;
    p.tex_v[TEX_T] = 0.5f - dv;
    p.tex_v[TEX_B] = 0.5f + dv;
    p.texture = texture;
    p.sink = sink;
    return p;
}

void v1_grid(const pattern_frame& p, int32_t size)
{
    const int32_t h = size / 2;
    // Cut to whole pixels for the row step. At size 64 it is 27 while the corners reach 27.7, so
    // rows overlap slightly instead of leaving a gap.
    const int32_t hh = engine_trunc32((double)p.f * 0.866);
    const float fsize = (float)size, fhh = (float)hh;
    const float n = (p.xc - p.f) / fsize + 1.0f;
    const float xa = (float)(-2 * h) + p.xc, xb = fsize * n;
    // Works out to about three half cells left of the frame: size 64 and width 640 give n = 5.5,
    // x0 = 256 - 352 = -96 and k0 = 5.
    const int32_t x0 = engine_trunc32(xa - xb), k0 = engine_trunc32(n);
    const float g = (p.yc - fhh) / (2.0f * fhh) + 1.0f;
    const float ya = (-2.0f * fhh) + p.yc, yb = (2.0f * fhh) * g;
    const int32_t y0 = engine_trunc32(ya - yb);
    // Centres run from beyond one edge to beyond the other, so that without rotation a shift of
    // half a cell either way still leaves the frame covered.
    for (int32_t y = y0; y < frame_height + 2 * hh; y += 2 * hh)
        for (int32_t x = x0, k = k0; x < frame_width + 2 * h; x += 2 * h, k++)
            draw_cell(p, v1_cells, x, y, k, false);
}

void v2_grid(const pattern_frame& p, int32_t size)
{
    const int32_t h = size / 2;
    // About 2.5 h, 80 at size 64. Shifting alternate rows by half a cell then puts a hexagon's top
    // point on the lower side corners of the two above it.
    const int32_t step = (size & ~1) + (size >> 2);
    const float w2 = (float)(2 * h), fstep = (float)step;
    // Dividing by w2 and multiplying back may change the last bit of xc, and the truncation below
    // can turn that into a whole pixel; do not simplify it.
    const float xa = (float)(-2 * size) + p.xc, xq = p.xc / w2, xb = xq * w2;
    const int32_t x0 = engine_trunc32(xa - xb);
    const float kx = ((float)-x0 + p.xc) / w2;
    const int32_t k0 = engine_trunc32(1.0f + kx);
    const float ya = (float)(-2 * step) + p.yc, yq = p.yc / fstep, yb = yq * fstep;
    const int32_t y0 = engine_trunc32(ya - yb);
    const int32_t r0 = engine_trunc32(((float)-y0 + p.yc) / fstep);
    for (int32_t y = y0, r = r0; y < frame_height + 2 * step; y += step, r++) {
        const bool a = (r & 1) != 0;
        for (int32_t x = x0, k = k0; x < frame_width + 2 * h; x += 2 * h, k++)
            draw_cell(p, v2_cells[a ? 0 : 1], x, y, k, a);
    }
}

}  // namespace

void pfx_k_kaleido_faces(uint8_t pattern, picture* texture, int32_t size, int32_t pos_x, int32_t pos_y,
                         int32_t rot, pfx_tri_sink* sink)
{
    if (!sink || frame_width <= 0 || frame_height <= 0)
        return;
    // The lower bound also keeps the cell steps above zero, which the grid divisions and loops
    // rely on.
    size = std::clamp(size, PFX_KALEIDO_SIZE_MIN, PFX_KALEIDO_SIZE_MAX);
    pos_x = std::clamp(pos_x, -64, 64);
    pos_y = std::clamp(pos_y, -64, 64);
    rot = std::clamp(rot, -64, 64);
    // Any value other than PFX_KALEIDO_V1 draws the "v2" pattern.
    const bool v1 = pattern == PFX_KALEIDO_V1;
    const pattern_frame p = frame_of(v1, texture, size, pos_x, pos_y, rot, sink);
    if (v1)
        v1_grid(p, size);
    else
        v2_grid(p, size);
}

void pfx_k_kaleido_v1(uint32_t* dest, int32_t channel, picture* texture, int32_t size, int32_t pos_x,
                      int32_t pos_y, int32_t rot)
{
    pfx_tri_sink sink = pfx_tri_drawer(dest, channel);
    if (dest)
        pfx_k_kaleido_faces(PFX_KALEIDO_V1, texture, size, pos_x, pos_y, rot, &sink);
}

void pfx_k_kaleido_v2(uint32_t* dest, int32_t channel, picture* texture, int32_t size, int32_t pos_x,
                      int32_t pos_y, int32_t rot)
{
    pfx_tri_sink sink = pfx_tri_drawer(dest, channel);
    if (dest)
        pfx_k_kaleido_faces(PFX_KALEIDO_V2, texture, size, pos_x, pos_y, rot, &sink);
}
