// The voxel grid drawn as isometric boxes, back to front: lower levels
// first, within a level the upper rows first, within a row from the right
// edge leftwards; odd rows stand half a cell to the left.
#include <cmath>
#include <cstring>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "platform/plat_rand.h"
#include "r3d/r3d_fill_polygon.h"
#include "sources/data/cubrik/src_cubrik.h"

// Cosine and sine of the single-precision value of pi / 6.
#define CUBRIK_COS 0.8660253964992068
#define CUBRIK_SIN 0.5000000126183913
// Sine and cosine of 30 degrees with pi taken as 3.141592653.
#define CUBRIK_STEP_SIN 0.4999999999148707
#define CUBRIK_STEP_COS 0.8660254038335881

// The three faces of a box: right, left, top.
struct box_faces {
    vec2 f[3][4];
};

static box_faces faces_of(int32_t x, int32_t y, float a, float b, float h)
{
    const double ia = engine_trunc32(a), ib = engine_trunc32(b);
    const float dx1 = (float)engine_trunc32(ia * CUBRIK_COS), dy1 = (float)engine_trunc32(ia * -CUBRIK_SIN);
    const float dx2 = (float)engine_trunc32(-ib * CUBRIK_COS), dy2 = (float)engine_trunc32(-ib * CUBRIK_SIN);
    const float fx = (float)x, fy = (float)y, top = fy - h;
    return {{{{fx, top}, {fx + dx1, top + dy1}, {fx + dx1, fy + dy1}, {fx, fy}},
             {{fx, top}, {fx + dx2, top + dy2}, {fx + dx2, fy + dy2}, {fx, fy}},
             {{fx, top}, {fx + dx1, top + dy1}, {fx + dx1 + dx2, top + dy1 + dy2}, {fx + dx2, top + dy2}}}};
}

static void face_edges(uint32_t* frame, const vec2 (&p)[4], const uint8_t rgb[3])
{
    for (int32_t k = 0; k < 4; k++) {
        const vec2& s = p[k];
        const vec2& e = p[(k + 1) % 4];
        gfx_line_aa(frame, engine_trunc32(s.x), engine_trunc32(s.y), engine_trunc32(e.x), engine_trunc32(e.y), rgb,
                    255, 0);
    }
}

void src_cubrik_box(const cubrik_state* st, uint32_t* frame, int32_t x, int32_t y, float a, float b, float h,
                    int32_t entry)
{
    if (entry < 0 || entry >= CUBRIK_ENTRIES)
        return;
    const box_faces bf = faces_of(x, y, a, b, h);
    const uint8_t* colours[3] = {st->palette.right[entry], st->palette.left[entry], st->palette.top[entry]};
    for (int32_t i = 0; i < 3; i++) {
        r3d_fill_polygon(frame, colours[i], bf.f[i], 4, 255);
        face_edges(frame, bf.f[i], colours[i]);
    }
}

void src_cubrik_box_outline(uint32_t* frame, int32_t x, int32_t y, float a, float b, float h, const uint8_t rgb[3])
{
    const box_faces bf = faces_of(x, y, a, b, h);
    for (int32_t i = 0; i < 3; i++)
        face_edges(frame, bf.f[i], rgb);
}

// What a box costs to draw, in pixels filled: its faces' bounding box within
// the frame, a few more for every row, and what its fifteen drawing calls
// cost whatever their size (a small box costs about as much as filling
// 8,000 pixels; one wholly outside the frame a quarter of that).
static double box_work(int32_t x, int32_t y, float a, float b, float h)
{
    const box_faces bf = faces_of(x, y, a, b, h);
    double x0 = x, x1 = x, y0 = y, y1 = y;
    for (const auto& face : bf.f)
        for (const vec2& p : face) {
            x0 = p.x < x0 ? p.x : x0;
            x1 = p.x > x1 ? p.x : x1;
            y0 = p.y < y0 ? p.y : y0;
            y1 = p.y > y1 ? p.y : y1;
        }
    auto clip = [](double v, double m) { return v < 0 ? 0.0 : v > m ? m : v; };
    const double w = clip(x1 + 2, frame_width) - clip(x0, frame_width);
    const double rows = clip(y1 + 2, frame_height) - clip(y0, frame_height);
    if (!(w > 0 && rows > 0))
        return CUBRIK_BOX_WORK / 4;
    return w * rows + 16 * rows + CUBRIK_BOX_WORK;
}

// Shades the working entry by a cell's style at (x, y, z): every byte v
// becomes v x m / 255 + add. Styles without a rule (13 and up) draw as 0.
static void shade_entry(cubrik_palette* pal, int32_t shade, int32_t x, int32_t y, int32_t z)
{
    if (shade < 1 || shade > 12)
        return;
    const int32_t axis = (shade - 1) / 2 % 3;   // 0 x, 1 y, 2 z
    const int32_t v = axis == 0 ? x : axis == 1 ? y : z;
    const bool rising = (shade - 1) % 2 == 0;
    const int32_t m = rising ? v : 255 - v;
    const int32_t add = shade <= 6 ? 0 : rising ? 255 - v : v;
    uint8_t* planes[3] = {pal->right[CUBRIK_WORK_COLOUR], pal->left[CUBRIK_WORK_COLOUR],
                          pal->top[CUBRIK_WORK_COLOUR]};
    for (uint8_t* p : planes)
        for (int32_t c = 0; c < 3; c++)
            p[c] = (uint8_t)(p[c] * m / 255 + add);
}

static void draw_cell(cubrik_state* st, uint32_t* frame, const izo_cell& c, int32_t k, int32_t x, int32_t y,
                      float s)
{
    cubrik_palette* pal = &st->palette;
    const int32_t e = c.colour >= 0 && c.colour < CUBRIK_COLOURS ? c.colour : 0;
    memcpy(pal->right[CUBRIK_WORK_COLOUR], pal->right[e], 3);
    memcpy(pal->left[CUBRIK_WORK_COLOUR], pal->left[e], 3);
    memcpy(pal->top[CUBRIK_WORK_COLOUR], pal->top[e], 3);
    shade_entry(pal, c.shade, k & 255, (k >> 8) & 255, k >> 16);
    src_cubrik_box(st, frame, x, y, c.size_x * s, c.size_y * s, c.size_z * s, CUBRIK_WORK_COLOUR);
}

void src_cubrik_render(cubrik_state* st, uint32_t* frame)
{
    gfx_clear(frame);
    crt_srand(123);
    if (!cubrik_grid)
        return;
    const float s = st->scale;
    const float hs = (float)(s * CUBRIK_STEP_SIN);
    const float d = (float)(2.0 * s * CUBRIK_STEP_COS);
    const float c = (float)(d * 0.5);
    const float odd_advance = s - hs;
    double work = 0;
    bool full = false;
    bool highlight = false;
    int32_t hx = 0, hy = 0;
    for (int32_t z = 0; z < 128 && !full; z++) {
        // A level without occupied cells draws nothing.
        if (!cubrik_level_live(z))
            continue;
        float Y = (float)((int64_t)st->view_y - 360) - (float)z * s;
        for (int32_t y = 0; y < CUBRIK_SIDE && !full; y++) {
            const int32_t row = z << 8 | y;
            if (cubrik_row_live(row) && Y > 0) {
                const int32_t yi = engine_trunc32(Y);
                float X = (float)((int64_t)frame_width + st->view_x) - s;
                if (y & 1)
                    X -= c;
                const izo_cell* cells = cubrik_grid + ((size_t)row << 8);
                for (int32_t x = 0; x < CUBRIK_SIDE; x++, X -= d) {
                    const izo_cell& cell = cells[x];
                    if (cell.object == 0 || !(X > 0))
                        continue;
                    const int32_t xi = engine_trunc32(X), k = row << 8 | x;
                    work += box_work(xi, yi, cell.size_x * s, cell.size_y * s, cell.size_z * s);
                    if (work > CUBRIK_WORK_MAX) {
                        full = true;
                        break;
                    }
                    draw_cell(st, frame, cell, k, xi, yi, s);
                    if (k == st->selected) {
                        highlight = true;
                        hx = xi;
                        hy = yi;
                    }
                }
            }
            Y += (y & 1) ? odd_advance : hs;
        }
    }
    if (!highlight || st->selected < 0 || st->selected >= CUBRIK_CELLS)
        return;
    const izo_cell& cell = cubrik_grid[st->selected];
    const float a = cell.size_x * s, b = cell.size_y * s, h = cell.size_z * s;
    const uint8_t red[3] = {255, 0, 0};
    src_cubrik_box_outline(frame, hx, hy, a + 2, b + 2, h + 2, red);
    src_cubrik_box_outline(frame, hx, hy, a + 1, b + 1, h + 1, red);
}

void src_cubrik_template_quads(cubrik_state* st, int32_t n)
{
    const double cn = n;
    const float ax = (float)engine_trunc32(cn * CUBRIK_COS);
    const float ay = (float)engine_trunc32(cn * -CUBRIK_SIN);
    const float bx = (float)engine_trunc32(-cn * CUBRIK_COS);
    const float by = (float)engine_trunc32(-cn * CUBRIK_SIN);
    const float fn = (float)n;
    const vec2 quads[3][4] = {{{0, 0}, {ax, ay}, {ax, ay - fn}, {0, -fn}},
                              {{0, 0}, {bx, by}, {bx, by - fn}, {0, -fn}},
                              {{0, -fn}, {ax, ay - fn}, {0, -2 * fn}, {bx, by - fn}}};
    memcpy(st->template_quads, quads, sizeof quads);
}

void src_cubrik_template_draw(const cubrik_state* st, uint32_t* frame, float x, float y, float scale, uint8_t rgb[3])
{
    for (int32_t f = 0; f < 3; f++) {
        if (f == 1)
            rgb[0] = 0;
        if (f == 2)
            rgb[2] = 0;
        vec2 p[4];
        for (int32_t i = 0; i < 4; i++)
            p[i] = {st->template_quads[f][i].x * scale / 100 + x, st->template_quads[f][i].y * scale / 100 + y};
        r3d_fill_polygon(frame, rgb, p, 4, 255);
    }
}
