// The filled extra3d face styles: the streaks and graded reveal of the head
// (style 0), the band-graded head (style 5), the displacement colour code and
// the black faces of the head copies (styles 1 and 4), and the recursive
// subdivision that grades a triangle into facets.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_geom.h"
#include "gfx/gfx_line.h"
#include "gfx/gfx_pixel.h"
#include "r3d/r3d_span.h"
#include "r3d/r3d_tri_flat.h"
#include "sources/extra3d/extra3d_faces.h"

namespace {

const uint8_t white[3] = {255, 255, 255};

// s = |trunc(255 n)| ^ 255, then m = (255 s) >> 8; a NaN gives -1.
int32_t shade_m(float n)
{
    // Caught before the truncation, since a NaN has no integer value; callers take the -1 as a
    // face to leave out.
    if (std::isnan(n))
        return -1;
    // Held in 64 bits so that negating the lowest 32-bit value cannot overflow.
    int64_t k = engine_trunc32((double)(n * 255.0f));
    if (k < 0)
        k = -k;
    // For k from 0 to 255 the exclusive or equals 255 - k, so a component of 0 is brightest and 1
    // or -1 is black. With n = 0.5, k is 127, s is 128 and the result is 32640 >> 8 = 127; with n
    // = 0 it is 254.
    int64_t s = k ^ 255;
    return (int32_t)((s * 255) >> 8);
}

// The grey of a normal component: (255 m) >> 8; -1 for a NaN.
int32_t shade_grey(float n)
{
    int32_t m = shade_m(n);
    return m < 0 ? -1 : (int32_t)(((int64_t)m * 255) >> 8);
}

// The mean camera z of the corners less 31, the scale that extra3d_reveal is compared on. It reads
// all three corners, so face_ok has to pass first.
float mean_depth(const model3d_face* f)
{
    return (f->v[0]->cz + f->v[1]->cz + f->v[2]->cz) / 3.0f - 31.0f;
}

// The callbacks test this before anything else; the helpers above and below follow the corner and
// normal pointers unchecked.
bool face_ok(const model3d_face* f)
{
    return f && f->v[0] && f->v[1] && f->v[2] && f->normal;
}

// Sizes the two row arrays that fill_small keeps on the stack.
#define LEAF_ROWS 128

// Widens the leaf's row spans by the edge's points, one a column or row as
// the flat filler walks it (both ends inside the frame).
void leaf_edge(int32_t* mn, int32_t* mx, int32_t top, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // No bounds check: top must be the triangle's highest row, and both ends of the edge must lie
    // within the rows the caller set up.
    auto record = [&](int32_t row, int32_t x) {
        int32_t r = row - top;
        if (x < mn[r])
            mn[r] = x;
        if (x > mx[r])
            mx[r] = x;
    };
    const int32_t adx = x0 > x1 ? x0 - x1 : x1 - x0;
    const int32_t ady = y0 > y1 ? y0 - y1 : y1 - y0;
    // The longer axis is walked one pixel at a time and the other follows in 16.16 fixed point,
    // starting half a pixel up so that the shift rounds. From (0,0) to (4,2) the step is 32768 and
    // the rows are 0, 1, 1, 2, 2. Here adx is above 0, so the division holds.
    if (adx > ady) {
        int32_t step = (int32_t)(((int64_t)ady << 16) / adx);
        if (y0 > y1)
            step = -step;
        const int32_t dx = x0 >= x1 ? -1 : 1;
        int32_t yf = (int32_t)((int64_t)y0 << 16) + 32768;
        for (int32_t i = 0, x = x0; i <= adx; i++, x += dx, yf += step)
            record(yf >> 16, x);
    } else {
        // ady is 0 here only when both ends are the same pixel; the step is then 0 and the loop
        // records that one point.
        int32_t step = ady ? (int32_t)(((int64_t)adx << 16) / ady) : 0;
        if (x0 > x1)
            step = -step;
        const int32_t dy = y0 >= y1 ? -1 : 1;
        int32_t xf = (int32_t)((int64_t)x0 << 16) + 32768;
        for (int32_t i = 0, y = y0; i <= ady; i++, y += dy, xf += step)
            record(y, xf >> 16);
    }
}

// A facet wholly inside the frame and at most LEAF_ROWS tall, filled with the
// pixels the flat filler would give it (its edges walked the same way) but
// without the slot's table; false leaves it to the filler.
bool fill_small(uint32_t* frame, int32_t slot, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                uint32_t value)
{
    const int32_t w = frame_width, h = frame_height;
    // A slot or span table that is not ready is left to r3d_tri_flat, so this shortcut does not
    // decide what happens then.
    if (!r3d_span_slot_ok(slot) || !r3d_span_height())
        return false;
    // With all corners inside, no row or column needs clipping and the fill below writes within
    // the frame.
    if (x0 < 0 || x0 >= w || x1 < 0 || x1 >= w || x2 < 0 || x2 >= w || y0 < 0 || y0 >= h || y1 < 0 || y1 >= h ||
        y2 < 0 || y2 >= h)
        return false;
    const int32_t top = std::min(y0, std::min(y1, y2)), bottom = std::max(y0, std::max(y1, y2));
    // The rows are counted with both ends: 10 to 137 is 128 rows and fits, 10 to 138 goes to the
    // filler.
    if (bottom - top >= LEAF_ROWS)
        return false;
    int32_t mn[LEAF_ROWS], mx[LEAF_ROWS];
    const int32_t rows = bottom - top + 1;
    for (int32_t r = 0; r < rows; r++) {
        mn[r] = R3D_SPAN_EMPTY_MIN;
        mx[r] = R3D_SPAN_EMPTY_MAX;
    }
    // The order of the three calls does not matter, but the direction of each edge does, because
    // the step is truncated: from (0,0) to (6,1) column 3 falls on row 0, walked from the other
    // end on row 1.
    leaf_edge(mn, mx, top, x0, y0, x1, y1);
    leaf_edge(mn, mx, top, x0, y0, x2, y2);
    leaf_edge(mn, mx, top, x1, y1, x2, y2);
    // Spans include both end pixels, hence the + 1. Neighbouring facets both paint their common
    // edge, and the later one stays.
    for (int32_t r = 0; r < rows; r++)
        if (mn[r] != R3D_SPAN_EMPTY_MIN && mx[r] != R3D_SPAN_EMPTY_MAX && mn[r] <= mx[r])
            std::fill_n(frame + (size_t)(top + r) * (size_t)w + mn[r], mx[r] - mn[r] + 1, value);
    return true;
}

// Fills a screen triangle through the span-table slot.
void fill_tri(uint32_t* frame, int32_t slot, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
              const uint8_t colour[3])
{
    if (fill_small(frame, slot, x0, y0, x1, y1, x2, y2, gfx_rgb_value(colour)))
        return;
    // This path sets only the screen positions and the corner pointers; a filler that came to read
    // other fields of a face would need them set here too.
    model3d_vertex c[3];
    c[0].sx = x0;
    c[0].sy = y0;
    c[1].sx = x1;
    c[1].sy = y1;
    c[2].sx = x2;
    c[2].sy = y2;
    model3d_face t;
    t.v[0] = &c[0];
    t.v[1] = &c[1];
    t.v[2] = &c[2];
    r3d_tri_flat(frame, slot, &t, colour);
}

// Splits a face's screen triangle at the midpoint of its edge v0-v2 and
// grades both halves.
void graded_halves(uint32_t* frame, int32_t slot, const model3d_face* f, int32_t l0, int32_t l1, int32_t l2,
                   int32_t lm, const uint8_t colour[3], int32_t max_depth)
{
    const float x0 = (float)f->v[0]->sx, y0 = (float)f->v[0]->sy;
    const float x1 = (float)f->v[1]->sx, y1 = (float)f->v[1]->sy;
    const float x2 = (float)f->v[2]->sx, y2 = (float)f->v[2]->sy;
    // The midpoint gets the caller's level lm, not an average taken here. Both halves are given
    // the same midpoint and the same v1 with the same levels, so the grading meets along the cut.
    // Each half starts at depth 1, so a max_depth of 8 gives 64 facets a half, 128 for the face.
    const float mx = (x0 + x2) * 0.5f, my = (y0 + y2) * 0.5f;
    extra3d_face_subdivide(frame, slot, x0, y0, l0, x1, y1, l1, mx, my, lm, colour, 1, max_depth);
    extra3d_face_subdivide(frame, slot, mx, my, lm, x1, y1, l1, x2, y2, l2, colour, 1, max_depth);
}

}  // namespace

void extra3d_face_subdivide(uint32_t* frame, int32_t slot, float x0, float y0, int32_t level0, float x1, float y1,
                            int32_t level1, float x2, float y2, int32_t level2, const uint8_t colour[3],
                            int32_t depth, int32_t max_depth)
{
    const int32_t d = depth + 1;
    // The recursion ends here. The limit of 8 holds whatever max_depth says, and a max_depth of 2
    // or less fills the triangle undivided from a depth of 1.
    if (d >= 8 || d >= max_depth) {
        uint8_t c[3];
        // Only level0 colours a facet; the other two levels count through the averages taken on
        // the way down. A colour of 200 at level 128 gives 25600 >> 8 = 100, and level 255 comes
        // out just under full colour.
        for (int i = 0; i < 3; i++)
            c[i] = (uint8_t)(((int64_t)colour[i] * level0) >> 8);
        fill_tri(frame, slot, engine_trunc32(x0), engine_trunc32(y0), engine_trunc32(x1), engine_trunc32(y1),
                 engine_trunc32(x2), engine_trunc32(y2), c);
        return;
    }
    // P0, P1 and P2 are the corners of the current piece, not of the face. Corner order matters
    // because the first corner sets the colour: cutting P1-P2 keeps P0 first in both halves, while
    // the other two cuts put the midpoint first in the second half. Midpoints stay in floating
    // point and are truncated only at the leaf, so rounding does not build up with depth.
    switch (d % 3) {
    case 1: {   // P0-P2
        const float mx = (x0 + x2) * 0.5f, my = (y0 + y2) * 0.5f;
        const int32_t lm = (level0 + level2) / 2;
        extra3d_face_subdivide(frame, slot, x0, y0, level0, x1, y1, level1, mx, my, lm, colour, d, max_depth);
        extra3d_face_subdivide(frame, slot, mx, my, lm, x1, y1, level1, x2, y2, level2, colour, d, max_depth);
        break;
    }
    case 2: {   // P1-P2
        const float mx = (x1 + x2) * 0.5f, my = (y1 + y2) * 0.5f;
        const int32_t lm = (level1 + level2) / 2;
        extra3d_face_subdivide(frame, slot, x0, y0, level0, x1, y1, level1, mx, my, lm, colour, d, max_depth);
        extra3d_face_subdivide(frame, slot, x0, y0, level0, mx, my, lm, x2, y2, level2, colour, d, max_depth);
        break;
    }
    default: {   // P0-P1
        const float mx = (x0 + x1) * 0.5f, my = (y0 + y1) * 0.5f;
        const int32_t lm = (level0 + level1) / 2;
        extra3d_face_subdivide(frame, slot, x0, y0, level0, mx, my, lm, x2, y2, level2, colour, d, max_depth);
        extra3d_face_subdivide(frame, slot, mx, my, lm, x1, y1, level1, x2, y2, level2, colour, d, max_depth);
        break;
    }
    }
}

int32_t extra3d_face_streaks(uint32_t* frame, int32_t, model3d_face* face)
{
    // Only every fourth face by index carries a streak.
    if (!face_ok(face) || (face->index & 3) != 0)
        return 0;
    if (mean_depth(face) > extra3d_reveal)
        return 0;
    const int32_t cx = (int32_t)(((int64_t)face->v[0]->sx + face->v[1]->sx + face->v[2]->sx) / 3);
    const int32_t cy = (int32_t)(((int64_t)face->v[0]->sy + face->v[1]->sy + face->v[2]->sy) / 3);
    // The streak grows by 30 pixels per unit of reveal and shortens by one per row from the middle
    // of the frame: at a reveal of 10 and 100 rows off the middle it is 300 - 100 + 300 = 500
    // pixels.
    const int64_t len =
        (int64_t)engine_trunc32((double)(extra3d_reveal * 30.0f)) - std::llabs((int64_t)cy - (frame_height >> 1)) + 300;
    // Streaks run away from the vertical centre line, to the right for faces right of it and to
    // the left otherwise. The end is worked out in 64 bits and then clamped to the range of the
    // line's coordinates.
    const int64_t xe = cx > (frame_width >> 1) ? cx + len : cx - len;
    const int32_t x_end = (int32_t)(xe < INT32_MIN ? INT32_MIN : xe > INT32_MAX ? INT32_MAX : xe);
    const int32_t mid = (int32_t)((int64_t)cy + 1 > INT32_MAX ? INT32_MAX : cy + 1);
    const int32_t low = (int32_t)((int64_t)cy + 2 > INT32_MAX ? INT32_MAX : cy + 2);
    // Two lines starting two rows apart meet at the row between them, which makes a thin wedge
    // pointing outward.
    gfx_line_aa(frame, cx, cy, x_end, mid, white, 255, 0);
    gfx_line_aa(frame, cx, low, x_end, mid, white, 255, 0);
    return 0;
}

int32_t extra3d_face_graded_reveal(uint32_t* frame, int32_t channel, model3d_face* face)
{
    if (!face_ok(face))
        return 0;
    const int32_t g = shade_grey(face->normal->cx);
    if (g < 0)
        return 0;
    const float d = mean_depth(face);
    if (d > extra3d_reveal)
        return 0;
    // Not negative here, as deeper faces have returned. Over the first unit after the reveal
    // reaches a face, t runs from 0 to 1 and n from 0 to 8, so the facets get finer: f = 0.5 gives
    // n = 4 and 4 facets a half. From 1 on n stays 8.
    const float f = extra3d_reveal - d;
    const float t = f < 1.0f ? f - floorf(f) : 1.0f;
    const int32_t n = engine_trunc32((double)(8.0f * t));
    if (n <= 1) {
        // An eighth of the grey is what level 32 gives, so the flat face matches the first
        // corner's shade when the split begins.
        const uint8_t dim[3] = {(uint8_t)(g >> 3), (uint8_t)(g >> 3), (uint8_t)(g >> 3)};
        r3d_tri_flat(frame, channel, face, dim);
        return 0;
    }
    const uint8_t grey[3] = {(uint8_t)g, (uint8_t)g, (uint8_t)g};
    // 143 is the mean of the end levels 32 and 255, rounded down, which keeps the ramp along v0-v2
    // even.
    graded_halves(frame, channel, face, 32, 128, 255, 143, grey, n);
    return 0;
}

int32_t extra3d_face_graded_band(uint32_t* frame, int32_t channel, model3d_face* face)
{
    // Written as a negated comparison so that a NaN is dropped along with the faces of negative
    // cz.
    if (!face_ok(face) || !(face->normal->cz >= 0.0f))
        return 0;
    const float t = (float)engine_time_ms;
    float rx, ry, rz;
    const model3d_vertex* n = face->normal;
    // The shade comes from the normal's x, y and z turned by three angles that grow with engine
    // time at different rates, so it changes even while the face stands still; cz decides only
    // whether the face is drawn.
    gfx_rotate3d(&rx, &ry, &rz, n->x, n->y, n->z, t / 400.0f, t / 555.0f, t / 333.0f);
    const int32_t g = shade_grey(rz);
    if (g < 0)
        return 0;
    const uint8_t grey[3] = {(uint8_t)g, (uint8_t)g, (uint8_t)g};
    const float b = extra3d_sweep_x;
    // Five levels are lost per unit of distance: a first corner 10 units from the band gets 205,
    // one 51 or more away gets 0. The second corner runs the other way, from 0 at the band up to
    // 255.
    const float a0 = 255.0f - 5.0f * fabsf(face->v[0]->cx - b);
    const float a1 = 5.0f * fabsf(face->v[1]->cx - b);
    const float a2 = 255.0f - 5.0f * fabsf(face->v[2]->cy - b);
    // Limited before the truncation, which keeps the levels within 0 to 255.
    const int32_t l0 = engine_trunc32(a0 > 0.0f ? a0 : 0.0f);
    const int32_t l1 = engine_trunc32(a1 < 255.0f ? a1 : 255.0f);
    const int32_t l2 = engine_trunc32(a2 > 0.0f ? a2 : 0.0f);
    graded_halves(frame, channel, face, l0, l1, l2, (int32_t)(((int64_t)l0 + l2) / 2), grey, 8);
    return 0;
}

int32_t extra3d_face_shade_map(uint32_t* frame, int32_t channel, model3d_face* face)
{
    if (!face_ok(face) || !(face->normal->cx <= 0.0f))
        return 0;
    const int32_t m = shade_m(face->normal->cx);
    if (m < 0)
        return 0;
    const int64_t v = 255 * (int64_t)m;
    // The three channels hold the same value at one, two and four times the scale, and the casts
    // keep the low byte, so the finer ones wrap round. With cx = -0.5, m is 127 and v is 32385,
    // giving 126, 253 and 506 - 256 = 250.
    const uint8_t c[3] = {(uint8_t)(v >> 8), (uint8_t)(v >> 7), (uint8_t)(v >> 6)};
    r3d_tri_flat(frame, channel, face, c);
    return 0;
}

// There is no facing or reveal test, so faces turned away are filled as well.
int32_t extra3d_face_black(uint32_t* frame, int32_t channel, model3d_face* face)
{
    static const uint8_t black[3] = {0, 0, 0};
    if (face_ok(face))
        r3d_tri_flat(frame, channel, face, black);
    return 0;
}
