// The crypto source's render: the word codes around the M figure, the
// group columns, the outlines and the bars along the midline.
#include "sources/crypto/crypto_render.h"

#include <algorithm>
#include <cmath>

#include "app/engine_state.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_circle_octant.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "r3d/r3d_fill_polygon.h"
#include "sources/crypto/crypto_svg.h"

// Paints one frame from the puzzle state: src_crypto_render clears the frame, then draws the word
// codes, the group columns, the two outlines and six midline segments in that order. The midline
// is the average of the two outlines and serves twice, as the band the codes stay out of and as
// the track for the bars. Outline points belong to a layout centred on 960, 540, and
// src_crypto_map brings them into the frame.
static const uint8_t white[3] = {255, 255, 255};

#define CRYPTO_SCALE 192
#define CRYPTO_WORD_BITS 11

const crypto_point src_crypto_outline_a[8] = {{614, 662},  {731, 662},  {731, 334},  {985, 588},
                                              {1239, 334}, {1239, 662}, {1357, 662}, {-1, -1}};
const crypto_point src_crypto_outline_b[8] = {{651, 740},  {814, 740},  {814, 533},  {984, 704},
                                              {1155, 531}, {1155, 740}, {1320, 740}, {-1, -1}};

// s is a scale in 256ths about the layout centre. With s = 192 and a frame 1920 wide, x = 614
// gives -346 * 192 = -66432, shifted to -260, so 960 - 260 = 700; the shift rounds down, not
// towards zero.
crypto_point src_crypto_map(crypto_point p, int32_t s, int32_t dx, int32_t dy)
{
    return {((p.x * s - 960 * s) >> 8) + (frame_width >> 1) + dx,
            ((p.y * s - 540 * s) >> 8) + (frame_height >> 1) + dy};
}

crypto_point src_crypto_midline(int32_t i)
{
    const crypto_point a = src_crypto_outline_a[i], b = src_crypto_outline_b[i];
    return {(a.x + b.x) >> 1, (a.y + b.y) >> 1};
}

void src_crypto_mid_lines(crypto_mid_lines* lines)
{
    for (int32_t k = 0; k < 6; k++) {
        const crypto_point p0 = src_crypto_map(src_crypto_midline(k), CRYPTO_SCALE, 0, -16);
        const crypto_point p1 = src_crypto_map(src_crypto_midline(k + 1), CRYPTO_SCALE, 0, -16);
        const int64_t dx = (int64_t)p1.x - p0.x, dy = (int64_t)p1.y - p0.y;
        // a x + b y + c is zero on the line through p0 and p1; elsewhere its size divided by the
        // segment's length is the distance. Storing the inverse length saves a root for each cell
        // tested.
        lines->a[k] = dy;
        lines->b[k] = -dx;
        lines->c[k] = (int64_t)p1.x * p0.y - (int64_t)p1.y * p0.x;
        // Exact, not the processor's estimate, which differs between makers.
        lines->inv_len[k] = 1.0f / sqrtf((float)(dx * dx + dy * dy));
    }
}

// Measures to the endless lines through the segments, not to the segments themselves, so the clear
// band runs on past the midline's corners and ends.
float src_crypto_mid_distance(const crypto_mid_lines* lines, int32_t x, int32_t y)
{
    float d = 1111111.0f;
    for (int32_t k = 0; k < 6; k++) {
        const int64_t n = lines->a[k] * x + lines->b[k] * y + lines->c[k];
        const float e = fabsf((float)n) * lines->inv_len[k];
        if (e < d)
            d = e;
    }
    return d;
}

void src_crypto_cell_next(int32_t* x, int32_t* y, int32_t w)
{
    *x += CRYPTO_CELL;
    if (*x > w - CRYPTO_CELL) {
        *x = 8;
        *y += CRYPTO_CELL;
    }
}

int32_t src_crypto_draw_codes(uint32_t* frame, const src_crypto_state* st)
{
    crypto_mid_lines lines;
    src_crypto_mid_lines(&lines);
    const int32_t len = std::clamp(st->sequence_len, 0, CRYPTO_SEQUENCE);
    int32_t x = 8, y = 16, cells = 0, drawn = 0;
    for (int32_t e = 0; e < len; e++) {
        const uint32_t word = (uint32_t)st->sequence[e];
        // Bits go out lowest first, and bit advances only when a cell was drawn, so a bit that
        // meets the clear band waits for the next free cell. Word 5 gives bar, circle, bar and
        // then eight circles.
        for (int32_t bit = 0; bit < CRYPTO_WORD_BITS;) {
            // Skipped cells count too, which ends the loop even when no cell lies clear of the
            // midline.
            if (cells++ >= CRYPTO_CELLS_MAX)
                return drawn;
            if (src_crypto_mid_distance(&lines, x, y) > CRYPTO_CLEAR_DISTANCE) {
                if (word >> bit & 1)
                    gfx_line_aa(frame, x, y - 4, x, y + 4, white, 255, 0);
                else
                    gfx_circle(frame, x, y, 4, white, 255);
                bit++;
                drawn++;
            }
            src_crypto_cell_next(&x, &y, frame_width);
        }
    }
    return drawn;
}

void src_crypto_draw_columns(uint32_t* frame, const src_crypto_state* st)
{
    for (int32_t g = 0; g < CRYPTO_GROUPS; g++) {
        const src_crypto_group& gr = st->groups[g];
        // A group holds 3 to 7 entries; more could not stand in the column.
        const int32_t size = std::clamp(gr.size, 0, 8);
        // Centres the column on y = 580: 3 entries give top = 40 and circles at 540, 580 and 620;
        // 7 give top = -40 and circles from 460 to 700.
        const int32_t top = (200 - 40 * size) / 2;
        for (int32_t j = 0; j < size; j++) {
            const int32_t cx = 178 + 40 * g, cy = 500 + top + 40 * j;
            gfx_circle(frame, cx, cy, 10, white, 255);
            if (j == gr.position)
                gfx_disc(frame, cx, cy, 5, white, 255);
        }
    }
}

static void draw_outline(uint32_t* frame, const crypto_point* pts, int32_t dx, int32_t dy)
{
    // Looks one point ahead for the -1 end mark, so 7 points give 6 lines and the figure is not
    // closed.
    for (int32_t i = 0; pts[i + 1].x != -1; i++) {
        const crypto_point p0 = src_crypto_map(pts[i], CRYPTO_SCALE, dx, dy);
        const crypto_point p1 = src_crypto_map(pts[i + 1], CRYPTO_SCALE, dx, dy);
        gfx_line_aa(frame, p0.x, p0.y, p1.x, p1.y, white, 255, 0);
    }
}

void src_crypto_draw_outlines(uint32_t* frame)
{
    draw_outline(frame, src_crypto_outline_a, -2, -16);
    draw_outline(frame, src_crypto_outline_b, 0, 0);
}

void src_crypto_draw_segment(uint32_t* frame, const src_crypto_state* st, int32_t k, int32_t first, int32_t count,
                             int32_t dx, int32_t dy, int32_t s)
{
    if (k < 0 || k > 5 || first < 0 || count <= 0 || first + count > CRYPTO_GROUPS)
        return;
    const crypto_point p0 = src_crypto_map(src_crypto_midline(k), s, dx, dy);
    const crypto_point p1 = src_crypto_map(src_crypto_midline(k + 1), s, dx, dy);
    gfx_line_aa(frame, p0.x, p0.y, p1.x, p1.y, white, 255, 0);
    const float ex = (float)(p1.x - p0.x), ey = (float)(p1.y - p0.y);
    const float len = sqrtf(ex * ex + ey * ey);
    if (!(len > 0.0f))
        return;
    const float ux = ex / len, uy = ey / len;
    // u turned a quarter turn back, with the single-precision cosine.
    const float c = -4.371139e-08f, sn = -1.0f;
    // With sn = -1 this is about (uy, -ux), so corners 5 to each side make a bar 10 wide.
    const float nx = ux * c - uy * sn, ny = ux * sn + uy * c;
    const float step = len / (float)count;
    float sx = (float)p0.x, sy = (float)p0.y;
    for (int32_t g = first; g < first + count; g++) {
        const int32_t position = st->groups[g].position;
        if (position != 0) {
            // A bar fills position sixths of its group's share and is centred in it. With len =
            // 300, count = 3 and position = 3, the share is 100, the bar 50 and the margin 25.
            const float bar = (float)(position / 6.0 * len / count);
            const float margin = (step - bar) * 0.5f;
            const float bx = sx + ux * margin, by = sy + uy * margin;
            vec2 pts[4];
            pts[0] = {bx - 5 * nx, by - 5 * ny};
            pts[1] = {bx + 5 * nx, by + 5 * ny};
            pts[2] = {pts[1].x + ux * bar, pts[1].y + uy * bar};
            pts[3] = {pts[0].x + ux * bar, pts[0].y + uy * bar};
            r3d_fill_polygon(frame, white, pts, 4, 255);
        }
        // Moves on for position 0 as well, which leaves that group's share without a bar.
        sx += ux * step;
        sy += uy * step;
    }
}

void src_crypto_render(src_crypto_state* st, uint32_t* frame)
{
    // Drops the previous frame's document, so without a request the string stays empty.
    st->snap_svg[0] = 0;
    if (st->snap_request)
        src_crypto_svg_start(st->snap_svg, frame_width, frame_height);
    gfx_clear(frame);
    src_crypto_draw_codes(frame, st);
    src_crypto_draw_columns(frame, st);
    src_crypto_draw_outlines(frame);
    // The runs of 3, 4, 5, 6, 4 and 3 follow on from each other and cover the 25 groups once;
    // changing one count means shifting each later first.
    static const struct {
        int32_t first, count, dx, dy;
    } segments[6] = {{0, 3, -1, -8}, {3, 4, -1, -278}, {7, 5, -203, -210}, {12, 6, 201, -210}, {18, 4, -1, -278},
                     {22, 3, -1, -8}};
    for (int32_t k = 0; k < 6; k++)
        src_crypto_draw_segment(frame, st, k, segments[k].first, segments[k].count, segments[k].dx, segments[k].dy,
                                CRYPTO_SCALE);
}
