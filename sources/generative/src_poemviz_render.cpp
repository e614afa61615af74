// The poemviz frame: the words of the slot's text turned, moved and
// projected from the engine time, then drawn in text order, each as its
// glyphs scaled by depth and tinted, after an optional line from the word
// before and a circle around it. The words' cloud positions are only read;
// where each word lands goes into the slot's own array.
#include <cmath>
#include <cstdint>
#include <utility>

#include "app/engine_trunc.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "gfx/scalers.h"
#include "sources/frame/src_frame.h"
#include "sources/generative/src_poemviz.h"

namespace {

// sin of the phase of t for a period n (none: 0).
double wave(int64_t t, int64_t n)
{
    return n == 0 ? 0.0 : std::sin(src_wave_angle(t, n));
}

// The value, or the value swung by amp over the period at time t.
double swung(int32_t base, int32_t period, int32_t amp, int64_t t)
{
    return period == 0 ? (double)base : (double)base + (double)amp * wave(t, period);
}

float turn_angle(int32_t rot, int32_t period, int32_t amp, int32_t add, int64_t now)
{
    double a = 0.0;
    if (add != 0)
        a = 2.0 * SRC_PI * (double)(now % add) / (double)add;
    return (float)(a + (SRC_TWO_PI * rot + amp * std::sin(src_wave_angle(now, period))) * 0.0009765625);
}

uint8_t level(int64_t v)
{
    return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

// What the frame may still spend, in pixels touched.
struct budget {
    int64_t left;
    bool take(int64_t cost)
    {
        if (cost > left)
            return false;
        left -= cost;
        return true;
    }
};

int64_t span_of(int64_t r, int64_t limit)
{
    const int64_t s = 2 * r + 1;
    return s < 0 ? 0 : s > limit ? limit : s;
}

// A line's cost: two pixels a step along its longer axis, at most the
// frame's width and height together (it is clipped before it is walked),
// and its set-up.
int64_t line_work(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t W, int64_t H)
{
    const int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y1 - y0 : y0 - y1;
    const int64_t steps = dx > dy ? dx : dy;
    return 2 * (steps < W + H ? steps : W + H) + 16;
}

}  // namespace

void poemviz_render(poemviz_state* st, int32_t slot, uint32_t* frame)
{
    gfx_clear(frame);
    if (slot < 0 || slot >= POEMVIZ_WORK_SLOTS || st->text_index == -1)
        return;
    const int64_t now = engine_time_ms;

    // Step 1: the frame's motion.
    st->offset_x = (float)(st->pos_x / 10.0f + st->pos_xa * wave(now, st->pos_xs));
    st->offset_y = (float)(st->pos_y / 10.0f + st->pos_ya * wave(now, st->pos_ys));
    st->offset_z = (float)(st->pos_z / 10.0f + st->pos_za * wave(now, st->pos_zs));
    st->angle_x = turn_angle(st->rot_x, st->rot_xs, st->rot_xa, st->rot_xadd, now);
    st->angle_y = turn_angle(st->rot_y, st->rot_ys, st->rot_ya, st->rot_yadd, now);
    st->angle_z = turn_angle(st->rot_z, st->rot_zs, st->rot_za, st->rot_zadd, now);

    const poemviz_word* words = poemviz_words(st);
    const text_list_entry* text = &poemviz_texts.entries[st->text_index];
    poemviz_points& pts = poemviz_slot_points[slot];
    picture& work = poemviz_work[slot];
    if (!words || pts.capacity < text->word_count || !work.pixels)
        return;

    // Step 2: every word turned, moved and projected.
    const float sX = (float)std::sin((double)st->angle_x), cX = (float)std::cos((double)st->angle_x);
    const float sY = (float)std::sin((double)st->angle_y), cY = (float)std::cos((double)st->angle_y);
    const float sZ = (float)std::sin((double)st->angle_z), cZ = (float)std::cos((double)st->angle_z);
    st->depth_min = (float)st->hor_e;
    st->depth_max = (float)st->hor_s;
    st->box_min_x = st->box_min_y = 999999.0f;
    st->box_max_x = st->box_max_y = -999999.0f;
    // The frame's allowance is spent on each word's projection first, then on
    // what is drawn; words past it are neither projected nor drawn.
    const int64_t W = frame_width, H = frame_height;
    budget spend{(int64_t)POEMVIZ_FRAME_ALLOWANCE * W * H};
    int64_t i = 0;
    for (const poemviz_word* w = words; w && i < pts.capacity && spend.take(POEMVIZ_WORD_WORK); w = w->next, i++) {
        poemviz_point& p = pts.points[i];
        const double cx = st->mid_x_freq == 0
                              ? (double)st->mid_x
                              : (double)engine_trunc32(swung(st->mid_x, st->mid_x_freq, st->mid_x_amp,
                                                             i * st->mid_x_fmul + now));
        const double cy = st->mid_y_freq == 0
                              ? (double)st->mid_y
                              : (double)engine_trunc32(swung(st->mid_y, st->mid_y_freq, st->mid_y_amp,
                                                             i * st->mid_y_fmul + now));
        st->cur_scale = (float)swung(st->scale, st->scale_time, st->scale_amp, i * st->scale_fmul + now);
        const float z1 = w->x * sY + w->z * cY;
        const float x1 = w->x * cY - w->z * sY;
        const float z2 = z1 * cX - w->y * sX;
        const float y1 = z1 * sX + w->y * cX;
        const float x2 = x1 * cZ + y1 * sZ;
        const float y2 = y1 * cZ - x1 * sZ;
        p.tx = x2 + st->offset_x;
        p.ty = y2 + st->offset_y;
        p.tz = z2 + st->offset_z;
        if (p.tz == 0.0f)
            p.tz = 0.001f;
        p.sx = (float)engine_trunc32(cx + st->cur_scale * p.tx / p.tz);
        p.sy = (float)engine_trunc32(cy - st->cur_scale * p.ty / p.tz);
        if (p.tz >= st->hor_s && p.tz <= st->hor_e) {
            st->depth_min = std::fmin(st->depth_min, p.tz);
            st->depth_max = std::fmax(st->depth_max, p.tz);
        }
        st->box_min_x = std::fmin(st->box_min_x, p.tx);
        st->box_max_x = std::fmax(st->box_max_x, p.tx);
        st->box_min_y = std::fmin(st->box_min_y, p.ty);
        st->box_max_y = std::fmax(st->box_max_y, p.ty);
    }

    // Step 3: the frame-wide values.
    float span = st->global_z ? (float)((int64_t)st->hor_e - st->hor_s + 1) : st->depth_max + 1 - st->depth_min;
    if (!(span > 0))
        span = 1;
    const float base = st->global_z ? (float)st->hor_s : st->depth_min;
    const int64_t projected = i;
    const float wx = st->box_max_x + 1 - st->box_min_x, wy = st->box_max_y + 1 - st->box_min_y;
    const int64_t span_i = engine_trunc32(span) > 0 ? engine_trunc32(span) : 1;

    // Step 4: the words in text order.
    const int32_t line_scale = st->line_scale;
    const int32_t circ_scale = st->circ_scale < -256 ? -256 : st->circ_scale > 1024 ? 1024 : st->circ_scale;
    const int32_t line_n = st->line_n < 0 ? 0 : st->line_n;
    bool has_prev = false;
    int64_t px = 0, py = 0;
    i = 0;
    for (const poemviz_word* w = words; w && i < projected; w = w->next, i++) {
        const poemviz_point& p = pts.points[i];
        if (!(p.tz >= st->hor_s && p.tz <= st->hor_e)) {
            has_prev = false;
            continue;
        }
        const float dz = p.tz - base;
        // 1. The glyphs' size factor.
        int64_t fs = st->font_scale_freq == 0
                         ? st->font_scale
                         : engine_trunc32(swung(st->font_scale, st->font_scale_freq, st->font_scale_amp,
                                                i * st->font_scale_fmul + now));
        fs = fs < 0 ? 0 : fs > 512 ? 512 : fs;
        const float f = std::fmax(0.25f, (3 - dz / (span / 2)) * (float)fs / 256);
        // 2. The glyphs scaled into the work picture.
        int64_t gw = engine_trunc32(w->glyphs.width * (double)f), gh = engine_trunc32(w->glyphs.height * (double)f);
        if (gw > work.width)
            gw = work.width - 1;
        if (gh > work.height)
            gh = work.height - 1;
        if (gw < 0)
            gw = 0;
        if (gh < 0)
            gh = 0;
        // 3. Opacity.
        const int64_t d = (int64_t)engine_trunc32(dz) * 255 / span_i;
        const int64_t amax = st->alfa_max;
        int64_t near_a = (255 - d) * amax / 255, far_a = d * amax / 255;
        if (st->alfa_inv)
            std::swap(near_a, far_a);
        int64_t alpha;
        if (!st->alfa_mid) {
            int64_t osc = 0;
            if (st->alfa_freq != 0) {
                const int64_t half = st->alfa_amp / 2;
                osc = engine_trunc32((double)half + (double)half * wave(now - i * st->alfa_fmul, st->alfa_freq));
            }
            alpha = near_a + (((far_a - near_a) * osc) >> 8);
        } else {
            const int64_t osc =
                st->alfa_freq == 0 ? 0 : engine_trunc32(st->alfa_amp * wave(i * st->alfa_fmul + now, st->alfa_freq));
            alpha = (int64_t)engine_trunc32(std::sin(SRC_PI * dz / span) * 255 + (double)osc) * amax / 255;
        }
        alpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha;
        // 4. Colour.
        uint8_t colour[3] = {st->col1[0], st->col1[1], st->col1[2]};
        if (st->col_grad) {
            int64_t t = alpha;
            if (st->grad_type == 1)
                t = engine_trunc32((p.tx - st->box_min_x) / wx * 255);
            else if (st->grad_type >= 2)
                t = engine_trunc32((p.ty - st->box_min_y) / wy * 255);
            const uint8_t* a = st->grad_swap ? st->col2 : st->col1;
            const uint8_t* b = st->grad_swap ? st->col1 : st->col2;
            for (int c = 0; c < 3; c++)
                colour[c] = (uint8_t)(a[c] + (int64_t)std::floor((double)(b[c] - a[c]) * (double)t / 256));
        }
        const int64_t x = engine_trunc32(p.sx), y = engine_trunc32(p.sy);
        // 5. The line from the word before.
        if (st->line && has_prev) {
            const int64_t la = st->line_alfa_glob ? st->line_alfa * alpha / 255 : st->line_alfa;
            const int64_t dx = (x - px) * line_scale, dy = (y - py) * line_scale;
            int64_t x0, y0, x1, y1;
            if (line_scale > 0) {
                x0 = px + (dx >> 8), y0 = py + (dy >> 8), x1 = x - (dx >> 8), y1 = y - (dy >> 8);
            } else {
                x0 = px - (dx >> 7), y0 = py - (dy >> 7), x1 = x - (dx >> 7), y1 = y - (dy >> 7);
            }
            const bool drawn = spend.take(line_work(x0, y0, x1, y1, W, H));
            if (drawn && line_n == 0)
                gfx_line_aa(frame, src_clamp32(x0), src_clamp32(y0), src_clamp32(x1), src_clamp32(y1), st->col3,
                            level(la), 0);
            else if (drawn)
                gfx_line_aa_dotted(frame, src_clamp32(x0), src_clamp32(y0), src_clamp32(x1), src_clamp32(y1), line_n,
                                   st->col3, level(la), 0);
        }
        // 6. The next line starts here, unless a sentence ends.
        has_prev = !w->sentence_end;
        px = x, py = y;
        // 7. The circle.
        if (st->circ) {
            const int64_t ca = st->circ_alfa_glob ? st->circ_alfa * alpha / 255 : st->circ_alfa;
            const int64_t r = ((gw >> 1) * (circ_scale + 256)) >> 8;
            const int64_t ccy = engine_trunc32(p.sy - 8 * f);
            const bool meets = x + r >= 0 && x - r < W && ccy + r >= 0 && ccy - r < H;
            if (meets && st->circ_full) {
                // Its chords overlap and mix two pixels a point.
                if (spend.take(6 * span_of(r, W) * span_of(r, H)))
                    gfx_disc(frame, (int32_t)x, src_clamp32(ccy), (int32_t)r, st->col4, level(ca));
            } else if (meets && spend.take(8 * r + 8)) {
                gfx_circle_aa(frame, (int32_t)x, src_clamp32(ccy), (int32_t)r, st->col4, (int32_t)level(ca));
            }
        }
        // 8. The glyphs, centred on the word's point.
        if (st->alfa_max != 0 && gw > 0 && gh > 0 && w->glyphs.pixels && w->glyphs.width > 0 &&
            w->glyphs.height > 0 && spend.take(2 * gw * gh)) {
            img_shrink_gray8(work.pixels, (int)gw, (int)gh, w->glyphs.pixels, w->glyphs.width, w->glyphs.height,
                             w->glyphs.width);
            picture view{PIC_8BIT, (int32_t)gw, (int32_t)gh, work.pixels, nullptr, nullptr, 0};
            gfx_blit8_add(frame, engine_trunc32(p.sx - (float)(gw >> 1)), engine_trunc32(p.sy - (float)(gh >> 1)),
                          (int32_t)gw, (int32_t)gh, &view, 0, 0, level(alpha), colour);
        }
    }
}
