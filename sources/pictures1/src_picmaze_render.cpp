// The picmaze source's render: strips laid by the walkers, lines between
// pairs of walkers coloured from the panning pictures, and the overlays.
#include <cmath>

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_line.h"
#include "gfx/gfx_line_aa_each.h"
#include "gfx/pix_ops.h"
#include "gfx/sprite.h"
#include "modules/mod_slot.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"
#include "sources/pictures1/src_picmaze.h"

// The radius of the overlay circle between two walkers on one place.
#define PICMAZE_CIRCLE_RADIUS 71

// The instance each slot is drawing lines for: the colour function is told
// the slot and reads the line picture, its choice and the pan from there.
static const picmaze_state* line_states[MOD_SLOTS];

static int32_t clamp_byte(int64_t v)
{
    return v < 0 ? 0 : v > 255 ? 255 : (int32_t)v;
}

// The number of walkers drawn, within the walkers there are.
static int32_t drawn(const picmaze_state* st)
{
    return st->slides < 0 ? 0 : st->slides > PICMAZE_WALKERS ? PICMAZE_WALKERS : st->slides;
}

// The weight of picture B (A of a vertical strip), pulsing with the time.
static int32_t weight(const picmaze_state* st, int64_t t)
{
    int64_t g = st->v11 / 2;
    return clamp_byte(src_trunc64(st->v12 + g + g * sin(src_wave_angle(t, st->v10))));
}

static int64_t distance(const picmaze_walker& a, const picmaze_walker& b)
{
    double dx = (double)a.x - b.x, dy = (double)a.y - b.y;
    return src_trunc64(sqrt(dx * dx + dy * dy));
}

static void strips(picmaze_state* st, uint32_t* frame, const picture* a, const picture* b)
{
    int64_t t = engine_time_ms;
    int64_t dx = (int64_t)a->width - frame_width;
    if (dx < 0)
        dx = 0;
    int64_t half = dx / 2;
    int64_t off = src_trunc64(half + half * sin(src_wave_angle(t, st->v14)));
    int64_t k = st->skew ? (dx - off) >> 1 : 0;
    uint8_t alpha_a = st->pic1 >= 0, alpha_b = st->pic2 >= 0;
    int64_t q = st->v9 / 2;
    for (int32_t i = 0; i < drawn(st); i++) {
        picmaze_walker& w = st->walkers[i];
        int64_t j = st->jitter > 0 ? crt_rand() % st->jitter : 0;
        int64_t len = src_trunc64(st->v6 + j + q + q * sin(src_wave_angle(t - (int64_t)st->v8 * i, st->v7)));
        w.strip = src_clamp32(len);
        int64_t c = st->mid ? len >> 1 : 0;
        int32_t m = weight(st, t);
        int32_t l = w.strip, sx = src_clamp32(off + w.x), sy = src_clamp32((int64_t)w.y + 1);
        if (w.dir == 0 || w.dir == 1) {
            int32_t y = src_clamp32(w.y + k - c);
            gfx_blit_sprite(frame, w.x, y, 1, l, a, sx, sy, alpha_a, 0, (uint8_t)(255 - m));
            if (m)
                gfx_blit_sprite(frame, w.x, y, 1, l, b, sx, sy, alpha_b, 0, (uint8_t)m);
        } else if (w.dir == 2 || w.dir == 3) {
            int32_t x = src_clamp32(w.x - c);
            gfx_blit_sprite(frame, x, w.y, l, 1, b, sx, sy, alpha_b, 0, (uint8_t)(255 - m));
            if (m)
                gfx_blit_sprite(frame, x, w.y, l, 1, a, sx, sy, alpha_a, 0, (uint8_t)m);
        }
    }
}

// The colour of a line's point: the line picture's pixel under it, moved by
// the pan and wrapped into the picture, each byte weighed by the param.
static uint32_t line_colour(int32_t, int32_t x, int32_t y, int32_t slot, int32_t param)
{
    const picmaze_state* st = slot >= 0 && slot < MOD_SLOTS ? line_states[slot] : nullptr;
    const picture* p = st ? st->line_pic : nullptr;
    if (!p || !coltab)
        return 0;
    int64_t col = ((int64_t)x + st->pan_x) % p->width, row = ((int64_t)y + st->pan_y) % p->height;
    if (col < 0)
        col = 0;
    if (row < 0)
        row = 0;
    uint32_t px = pic_px32(p)[row * p->width + col];
    if (st->line_choice < 0)
        px |= 0xFF000000u;
    const uint8_t* r = coltab + (size_t)(param >> 1) * 256;
    return (uint32_t)r[px & 255] | (uint32_t)r[(px >> 8) & 255] << 8 | (uint32_t)r[(px >> 16) & 255] << 16 |
           (uint32_t)r[px >> 24] << 24;
}

uint8_t picmaze_lines_direct = 1;
int64_t picmaze_circle_work_max = PICMAZE_CIRCLE_WORK_MAX;

// What the colour function works out per point, worked out once a frame for
// one line picture: the picture column under each frame column and the
// picture row under each frame row (pan and wrap included), the colour
// table's row of the line's weight and the alpha a layer's output is given.
struct line_reader {
    const uint8_t* weigh;
    uint32_t alpha;
    int32_t cols[FRAME_SIZE_MAX];
    const uint32_t* rows[FRAME_SIZE_MAX];
};
// Pictures A and B of each slot's lines.
static line_reader line_readers[MOD_SLOTS][2];

// put(i, (pan + i) mod size) for i = 0 .. n - 1, or put(i, 0) where pan + i
// is negative (as the colour function cuts it), the remainder stepped along
// rather than divided out each time.
template <class Put>
static void wrap_steps(int32_t n, int64_t pan, int64_t size, Put put)
{
    int64_t c = -1;
    for (int32_t i = 0; i < n; i++) {
        int64_t v = pan + i;
        if (v < 0) {
            put(i, 0);
            continue;
        }
        c = c < 0 ? v % size : c + 1 == size ? 0 : c + 1;
        put(i, c);
    }
}

static void reader_fill(line_reader* r, const picture* p, int32_t choice, int32_t param, int32_t pan_x, int32_t pan_y)
{
    r->weigh = coltab + (size_t)(param >> 1) * 256;
    r->alpha = choice < 0 ? 0xFF000000u : 0;
    const uint32_t* px = pic_px32(p);
    wrap_steps(frame_width, pan_x, p->width, [&](int32_t i, int64_t c) { r->cols[i] = (int32_t)c; });
    wrap_steps(frame_height, pan_y, p->height, [&](int32_t i, int64_t c) { r->rows[i] = px + c * p->width; });
}

// The colour line_colour gives a point, from the reader's tables.
static auto colour_from(const line_reader& r)
{
    return [&r](int32_t x, int32_t y) {
        const uint8_t* w = r.weigh;
        uint32_t px = r.rows[y][r.cols[x]] | r.alpha;
        return (uint32_t)w[px & 255] | (uint32_t)w[(px >> 8) & 255] << 8 | (uint32_t)w[(px >> 16) & 255] << 16 |
               (uint32_t)w[px >> 24] << 24;
    };
}

static int64_t pan(int64_t surplus, int64_t share, int64_t t, int32_t period)
{
    int64_t r = (share * surplus) >> 8;
    int64_t h = r / 2;
    return src_trunc64((double)((surplus - r) >> 1) + h + h * sin(src_wave_angle(t, period)));
}

static void lines(picmaze_state* st, int32_t slot, uint32_t* frame, const picture* a, const picture* b)
{
    if (slot < 0 || slot >= MOD_SLOTS)
        return;
    int64_t t = engine_time_ms;
    int32_t fw = frame_width, fh = frame_height;
    st->pan_x = src_clamp32(pan((int64_t)a->width - fw, st->v1, t, st->v14));
    st->pan_y = src_clamp32(pan((int64_t)a->height - fh, st->v2, t, st->v15));
    // The weight follows the time alone: one for every pair of the frame.
    int32_t m = weight(st, t);
    bool direct = picmaze_lines_direct && coltab && fw <= FRAME_SIZE_MAX && fh <= FRAME_SIZE_MAX && drawn(st) > 0;
    line_reader* readers = line_readers[slot];
    if (direct) {
        reader_fill(&readers[0], a, st->pic1, m, st->pan_x, st->pan_y);
        reader_fill(&readers[1], b, st->pic2, 255 - m, st->pan_x, st->pan_y);
    }
    line_states[slot] = st;
    for (int32_t i = 0; i < drawn(st) && i + 1 < PICMAZE_WALKERS; i += 2) {
        const picmaze_walker &p = st->walkers[i], &q = st->walkers[i + 1];
        if (direct) {
            // Both lines of the pair in one walk: A's colour, then B's, a point.
            gfx_line_aa_each(frame, p.x, p.y, q.x, q.y, 0, colour_from(readers[0]), colour_from(readers[1]));
        } else {
            st->line_pic = a;
            st->line_choice = st->pic1;
            gfx_line_aa_fn(frame, p.x, p.y, q.x, q.y, line_colour, slot, (uint8_t)m, 0);
            st->line_pic = b;
            st->line_choice = st->pic2;
            gfx_line_aa_fn(frame, p.x, p.y, q.x, q.y, line_colour, slot, (uint8_t)(255 - m), 0);
        }
        if (st->overlay) {
            int64_t d = distance(p, q);
            if (d < st->v13) {
                const uint8_t rgb[3] = {st->col_r, st->col_g, st->col_b};
                gfx_line_aa(frame, fw - p.x - 1, fh - p.y - 1, fw - q.x - 1, fh - q.y - 1, rgb,
                            (uint8_t)(((d >> 1) * st->v16) >> 9), 0);
            }
        }
    }
    st->line_pic = nullptr;
    line_states[slot] = nullptr;
}

// Between every ordered pair of close walkers, a circle the fainter and the
// larger the closer they are. A circle's cost follows its radius; once the
// radii drawn this frame reach picmaze_circle_work_max the later pairs are
// left out, so walkers bunched on one place (up to 65,280 circles of the
// largest radius) cannot stall the frame. Returns the radii drawn.
int64_t picmaze_circles(const picmaze_state* st, uint32_t* frame)
{
    const uint8_t rgb[3] = {st->col_r, st->col_g, st->col_b};
    int32_t n = drawn(st);
    int64_t work = 0;
    for (int32_t i = 0; i < n; i++)
        for (int32_t j = 0; j < n; j++) {
            if (i == j)
                continue;
            const picmaze_walker &p = st->walkers[i], &q = st->walkers[j];
            int64_t d = distance(p, q);
            if (d >= st->v13)
                continue;
            int32_t r = src_clamp32(PICMAZE_CIRCLE_RADIUS - d);
            if (r > 0) {
                if (work + r > picmaze_circle_work_max)
                    return work;
                work += r;
            }
            gfx_circle_aa(frame, (int32_t)(((int64_t)p.x + q.x) >> 1), (int32_t)(((int64_t)p.y + q.y) >> 1), r, rgb,
                          src_clamp32((2 * d * st->v16) >> 8));
        }
    return work;
}

void picmaze_render(picmaze_state* st, int32_t slot, uint32_t* frame)
{
    // With keep_bg the frame is drawn on the kept frame and copied out once.
    uint32_t* canvas = st->keep_bg ? src_keep_canvas(slot, frame) : frame;
    picture a, b;
    bool have_a = src_pics_resolve(&picmaze_pics, slot, st->pic1, &a);
    bool have_b = src_pics_resolve(&picmaze_pics, slot, st->pic2, &b);
    if (have_a && have_b) {
        if (st->type == 0)
            strips(st, canvas, &a, &b);
        else if (st->type == 1)
            lines(st, slot, canvas, &a, &b);
    }
    if (st->levels < 255)
        pix_tint(canvas, (uint32_t)clamp_byte(st->levels) * 0x010101u);
    src_keep_show(canvas, frame);
    if (st->overlay && st->type == 0 && st->slides > 0)
        picmaze_circles(st, frame);
}
