// The picslicer source: entry, defaults, keys, lines and the sliced render.
#include "sources/pictures1/src_picslicer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_clip.h"
#include "gfx/pix_kernels.h"
#include "gfx/pix_ops.h"
#include "gfx/sprite.h"
#include "posteffects/kernels/pfx_k_luma_grid.h"
#include "sources/frame/src_frame.h"

picslicer_state picslicer_block;
src_pic_list picslicer_pics;

#define S picslicer_state
// Saved in this order; "dir" is loaded only (below). The periods v2, v5 and
// v7 load at their panel minimum 1 or above: the render divides by them.
static const src_line picslicer_rows[] = {
    SRC_I32(S, "v1", v1, 0, 100000),
    SRC_I32(S, "v2", v2, 1, 100000),
    SRC_I32(S, "v3", v3, 0, 100000),
    SRC_I32(S, "v4", v4, 0, 100000),
    SRC_I32(S, "v5", v5, 1, 100000),
    SRC_I32(S, "v6", v6, 0, 100000),
    SRC_I32(S, "v7", v7, 1, 100000),
    SRC_I32(S, "v8", v8, 0, 100000),
    SRC_I32(S, "v9", v9, 0, 100000),
    SRC_PIC(S, "photo", photo, 0, "Picslicer: image %s not found"),
    SRC_I32(S, "photo_alfa", photo_alfa, 0, 100000),
    SRC_U8(S, "dir_h", dir_h, 0, 100000),
    SRC_U8(S, "dir_v", dir_v, 0, 100000),
    SRC_I32(S, "skip", skip, 0, 100000),
    SRC_I32(S, "skip_add", skip_add, 0, 100000),
    SRC_I32(S, "levels", levels, 0, 255),
    SRC_U8(S, "keep_bg", keep_bg, 0, 1),
    SRC_U8(S, "shade", shade, 0, 1),
    SRC_U8(S, "overlay", overlay, 0, 1),
    SRC_I32(S, "overlay_alfa", overlay_alfa, 0, 255),
    SRC_I32(S, "pos_x", pos_x, -20000, 20000),
    SRC_I32(S, "pos_y", pos_y, -20000, 20000),
    SRC_I32(S, "level_x", level_x, -20000, 20000),
    SRC_I32(S, "level_y", level_y, -20000, 20000),
    SRC_I32(S, "pos2_x", pos2_x, -20000, 20000),
    SRC_I32(S, "pos2_y", pos2_y, -20000, 20000),
    SRC_I32(S, "level2_x", level2_x, -20000, 20000),
    SRC_I32(S, "level2_y", level2_y, -20000, 20000),
    SRC_U8(S, "col_r", col_r, 0, 255),
    SRC_U8(S, "col_g", col_g, 0, 255),
    SRC_U8(S, "col_b", col_b, 0, 255),
};
#undef S

const src_line_table picslicer_lines = {picslicer_rows,
                                        (int32_t)(sizeof picslicer_rows / sizeof picslicer_rows[0]),
                                        &picslicer_pics};

static void reset(picslicer_state* st)
{
    st->photo_alfa = 255;
    st->photo = 0;
    st->dir_h = 0;
    st->dir_v = 1;
    st->overlay = 0;
    st->levels = 255;
    st->v1 = 16;
    st->v2 = 1000;
    st->v3 = 0;
    st->v4 = 200;
    st->v5 = 10000;
    st->v6 = 1;
    st->v7 = 6000;
    st->v8 = 2;
    st->v9 = 16;
    st->skip = 0;
    st->skip_add = 0;
    st->pos_x = st->pos_y = 0;
    st->pos2_x = st->pos2_y = 5;
    st->level_x = st->level_y = 128;
    st->level2_x = st->level2_y = 128;
    st->col_r = st->col_g = st->col_b = 255;
    st->overlay_alfa = 255;
    st->keep_bg = 0;
    st->shade = 0;
}

// a taken into 0 .. n - 1.
static int64_t wrap(int64_t a, int64_t n)
{
    int64_t r = a % n;
    return r < 0 ? r + n : r;
}

// h + h x sin of the phase at time t with lag, period p.
static double swing(double h, int64_t t, int64_t p)
{
    return h + h * sin(src_wave_angle(t, p));
}

// A slice is drawn unless the skip pattern leaves it out.
static bool drawn(const picslicer_state* st, int64_t k)
{
    return st->skip == 0 || (k + st->skip_add) % st->skip == 0;
}

// Opacities past 255 (the load range is wider than the panel's) draw as 255.
static uint8_t opacity(int64_t a)
{
    return a < 0 ? 0 : a > 255 ? 255 : (uint8_t)a;
}

// A block of P at (sx, sy) to (x, y): copied at full opacity, else mixed.
static void put(const picslicer_state* st, uint32_t* frame, int64_t x, int64_t y, int64_t w, int64_t h,
                const picture* p, int64_t sx, int64_t sy)
{
    int32_t bx = src_clamp32(x), by = src_clamp32(y), bw = src_clamp32(w), bh = src_clamp32(h);
    if (st->photo_alfa == 255)
        gfx_blit(frame, bx, by, bw, bh, p, (int32_t)sx, (int32_t)sy);
    else
        gfx_blit_sprite(frame, bx, by, bw, bh, p, (int32_t)sx, (int32_t)sy, 1, 0, opacity(st->photo_alfa));
}

// The opacity of shade line j.
static uint8_t shade_alpha(const picslicer_state* st, int64_t j)
{
    return opacity(st->photo_alfa - j * st->photo_alfa / st->v9);
}

// One vertical slice: its column, width, first picture row and whether the
// skip pattern draws it.
struct picslicer_slice {
    int64_t x, w, sy;
    bool on;
    int64_t steps;  // shade steps within the allowance
};

// The shade's columns of one slice in frame rows y .. y + h - 1: its steps of
// fading columns on each side, each from the picture column of its own
// column.
static void shade_columns(const picslicer_state* st, const picture* p, uint32_t* frame, const picslicer_slice& c,
                          int32_t y, int32_t h)
{
    const int64_t W = frame_width, pw = p->width;
    const int64_t x = c.x, w = c.w;
    for (int64_t j = 0; j < c.steps; j++) {
        uint8_t a = shade_alpha(st, j);
        if (x - j >= 0)
            gfx_blit_sprite(frame, (int)(x - j), y, 1, h, p, (int)wrap(x - j, pw), (int)c.sy + y, 1, 0, a);
        if (x + w + j < W)
            gfx_blit_sprite(frame, (int)(x + w + j), y, 1, h, p, (int)wrap(x + w + j, pw), (int)c.sy + y, 1, 0, a);
        if (x - j < 0 && x + w + j >= W)
            break;
    }
}

// How many steps j of a slice's shade fit the allowance: a slice at pos of
// size size in a frame side side draws, for j = 0, 1, ..., the line pos - j
// while it lies in the frame and the line pos + size + j while it does,
// each len pixels long, up to v9 steps or until both lie outside. Takes
// what the steps draw from *work.
static int64_t shade_steps(const picslicer_state* st, int64_t pos, int64_t size, int64_t side, int64_t len,
                           int64_t* work)
{
    const int64_t before = pos + 1, after = std::max<int64_t>(0, side - pos - size);
    const int64_t end = std::min<int64_t>(st->v9, std::max(before, after));
    auto lines = [&](int64_t j) { return std::min(j, before) + std::min(j, after); };
    if (end <= 0 || len <= 0)
        return std::max<int64_t>(end, 0);
    int64_t lo = 0, hi = end;
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo + 1) / 2;
        if (lines(mid) * len <= *work)
            lo = mid;
        else
            hi = mid - 1;
    }
    *work -= lines(lo) * len;
    return lo;
}

uint8_t picslicer_shade_in_blocks = 1;

// Whether the shade can go in blocks through the kernels: the blits mix by
// computed weights there (a table of them, the picture apart from the
// frame), and the clip window is the whole frame.
static bool blocks_fit(const picture* p, const uint32_t* frame)
{
    const uint8_t* a = (const uint8_t*)p->pixels;
    const uint8_t* a_end = a + (size_t)p->width * (size_t)p->height * 4;
    const uint8_t* f = (const uint8_t*)frame;
    const uint8_t* f_end = f + engine_frame_pixels() * 4;
    return picslicer_shade_in_blocks && coltab_weighed() && gfx_clip_x0 <= 0 && gfx_clip_y0 <= 0 &&
           (a_end <= f || f_end <= a);
}

// n columns from column x on of h frame rows from `out`, mixed from the
// picture rows from `in` (their columns wrapped at pw) at the columns'
// opacities op[0 .. n - 1].
static void shade_block(const pix_kernels* k, uint32_t* out, const uint32_t* in, int64_t pw, int64_t x, int64_t n,
                        int64_t h, const uint8_t* op)
{
    while (n > 0) {
        const int64_t sx = wrap(x, pw), m = std::min(n, pw - sx);
        k->weigh_mix_alpha_each(out + x, (size_t)frame_width, in + sx, (size_t)pw, op, (size_t)m, (size_t)h);
        x += m;
        op += m;
        n -= m;
    }
}

// The shade of the drawn slices in bands of rows: in each band each slice's
// fading columns on the left (x - steps + 1 .. x) and on the right (x + w ..
// x + w + steps - 1) as two blocks, each column at its own opacity. A pixel
// takes its mixes in the order of the slices, as the column blits give
// them, and from the same picture pixel: the column's picture column, the
// slice's picture row plus the frame row, drawn only while that row lies in
// the picture.
static void shade_blocks(const picslicer_state* st, const picture* p, uint32_t* frame,
                       const std::vector<picslicer_slice>& slices)
{
    const int64_t W = frame_width, H = frame_height, pw = p->width, ph = p->height;
    int64_t most = 0;
    for (const picslicer_slice& c : slices)
        most = std::max(most, c.on ? c.steps : 0);
    if (most == 0)
        return;
    // Opacity of the column j steps from the body, outwards (right blocks)
    // and inwards (left blocks: back[most - 1 - j]).
    static thread_local std::vector<uint8_t> out_op, back;
    out_op.resize((size_t)most);
    back.resize((size_t)most);
    for (int64_t j = 0; j < most; j++)
        out_op[(size_t)j] = back[(size_t)(most - 1 - j)] = shade_alpha(st, j);
    const pix_kernels* k = pix_kernels_active();
    const uint32_t* px = pic_px32(p);
    // Bands of rows, so the rows that neighbouring slices share stay in the
    // cache.
    const int64_t band = 32;
    for (int64_t y = 0; y < H; y += band) {
        uint32_t* rows = frame + y * W;
        for (const picslicer_slice& c : slices) {
            const int64_t h = std::min({band, H - y, ph - c.sy - y});
            if (!c.on || c.steps == 0 || h <= 0)
                continue;
            const uint32_t* in = px + (c.sy + y) * pw;
            const int64_t l0 = std::max<int64_t>(0, c.x - c.steps + 1);
            shade_block(k, rows, in, pw, l0, c.x - l0 + 1, h, back.data() + (most - 1 - (c.x - l0)));
            const int64_t r0 = c.x + c.w;
            if (r0 < W)
                shade_block(k, rows, in, pw, r0, std::min(c.steps, W - r0), h, out_op.data());
        }
    }
}

static void vertical(const picslicer_state* st, const picture* p, uint32_t* frame, int64_t t, int64_t* work)
{
    const int64_t W = frame_width, H = frame_height, pw = p->width, ph = p->height;
    const int64_t v2 = st->v2 > 0 ? st->v2 : 1, v5 = st->v5 > 0 ? st->v5 : 1, v7 = st->v7 > 0 ? st->v7 : 1;
    const double h3 = st->v3 / 2;
    const double q = (double)(((ph - H) >> 1) / 2);
    static thread_local std::vector<picslicer_slice> slices;
    slices.clear();
    int64_t k = 0;
    for (int64_t x = 0; x < W; k++) {
        int64_t w = src_trunc64(st->v1 + swing(h3, t - x * st->v4, v2));
        if (w < 1)
            w = 1;
        int64_t first = src_trunc64(swing(q, t - x * st->v6, v5));
        int64_t sy = wrap(src_trunc64((double)first + swing(q, t - x * st->v8, v7)), ph);
        const bool on = drawn(st, k);
        const int64_t rows = std::min(H, ph - sy);
        slices.push_back({x, w, sy, on, on && st->shade ? shade_steps(st, x, w, W, rows, work) : 0});
        x += w;
    }
    if (!st->shade) {
        for (const picslicer_slice& c : slices)
            if (c.on)
                put(st, frame, c.x, 0, c.w, H, p, wrap(c.x, pw), c.sy);
        return;
    }
    // Only the borders.
    if (blocks_fit(p, frame)) {
        shade_blocks(st, p, frame, slices);
        return;
    }
    // The columns go over the frame in bands of rows, so
    // the rows that neighbouring columns share stay in the cache; every
    // pixel still takes its mixes in the order of the slices.
    const int32_t band = 32;
    for (int32_t y = 0; y < H; y += band) {
        const int32_t h = (int32_t)std::min<int64_t>(band, H - y);
        for (const picslicer_slice& c : slices)
            if (c.on)
                shade_columns(st, p, frame, c, y, h);
    }
}

static void horizontal(const picslicer_state* st, const picture* p, uint32_t* frame, int64_t t, int64_t* work)
{
    const int64_t W = frame_width, H = frame_height, pw = p->width, ph = p->height;
    const int64_t v2 = st->v2 > 0 ? st->v2 : 1, v5 = st->v5 > 0 ? st->v5 : 1, v7 = st->v7 > 0 ? st->v7 : 1;
    const double h3 = st->v3 / 2;
    const double q = (double)(((pw - W) >> 1) / 2);
    int64_t z = 0, k = 0;
    for (int64_t y = 0; y < H; k++) {
        int64_t h = src_trunc64(st->v1 + swing(h3, t - z * st->v4, v2));
        if (h < 1)
            h = 1;
        int64_t e = src_trunc64(swing(q, t - z * st->v6, v5));
        z = src_trunc64((double)e + swing(q, t - e * st->v8, v7));
        if (drawn(st, k)) {
            int64_t sx = wrap(z, pw);
            put(st, frame, 0, y, W, h, p, sx, wrap(y, ph));
            // The fading rows over the body, each from the picture row of
            // its own row (wrapped like the body's).
            const int64_t steps = st->shade ? shade_steps(st, y, h, H, std::min(W, pw - sx), work) : 0;
            for (int64_t j = 0; j < steps; j++) {
                uint8_t a = shade_alpha(st, j);
                if (y - j >= 0)
                    gfx_blit_sprite(frame, 0, (int)(y - j), (int)W, 1, p, (int)sx, (int)wrap(y - j, ph), 1, 0, a);
                if (y + h + j < H)
                    gfx_blit_sprite(frame, 0, (int)(y + h + j), (int)W, 1, p, (int)sx, (int)wrap(y + h + j, ph), 1,
                                    0, a);
                if (y - j < 0 && y + h + j >= H)
                    break;
            }
        }
        y += h;
    }
}

void picslicer_grid(const picslicer_state* st, uint32_t* frame)
{
    const uint8_t colour[3] = {st->col_r, st->col_g, st->col_b};
    img_luma_grid_lines(frame, 0, st->pos_x, st->pos_y, st->level_x, st->level_y, st->pos2_x, st->pos2_y,
                        st->level2_x, st->level2_y, colour, st->overlay_alfa);
}

int64_t src_picslicer_render(const picslicer_state* st, int32_t slot, uint32_t* frame, int64_t work_max)
{
    const picture* p = src_pics_entry(&picslicer_pics, st->photo);
    if (!p || p->kind != PIC_32BIT || !p->pixels || p->width < 1 || p->height < 1)
        return 0;
    int64_t work = work_max;
    int64_t t = engine_time_ms;
    uint32_t** scratch = src_scratch_frame(slot);
    bool keep = st->keep_bg && scratch && *scratch && *scratch != frame;
    if (keep)
        memcpy(frame, *scratch, engine_frame_pixels() * 4);
    if (st->dir_v)
        vertical(st, p, frame, t, &work);
    if (st->dir_h)
        horizontal(st, p, frame, t, &work);
    if (st->levels < 255) {
        uint32_t l = (uint32_t)(st->levels < 0 ? 0 : st->levels);
        pix_tint(frame, l << 16 | l << 8 | l);
    }
    if (keep)
        memcpy(*scratch, frame, engine_frame_pixels() * 4);
    if (st->overlay)
        picslicer_grid(st, frame);
    return work_max - work;
}

static const src_line picslicer_dir_row[] = {{"dir", SRC_LINE_I32, 0, 0, 0, 100000, nullptr, nullptr}};
const src_line_table picslicer_dir_line = {picslicer_dir_row, 1, nullptr};

// "dir": horizontal slices on for a value other than 0, vertical ones on
// for 0; the other switch keeps its value.
static void load_line(picslicer_state* st, const char* line)
{
    int32_t dir = 0;
    if (src_lines_load(&picslicer_dir_line, &dir, line)) {
        if (dir != 0)
            st->dir_h = 1;
        else
            st->dir_v = 1;
        return;
    }
    src_lines_load(&picslicer_lines, st, line);
}

void src_picslicer_proc(uint8_t cmd, module_ctx* ctx)
{
    picslicer_state* st = src_instance<picslicer_state>(ctx);
    const char* source = ctx->name ? ctx->name : "picslicer";
    switch (cmd) {
    case MOD_CMD_RESET:
        reset(&picslicer_block);
        break;
    case MOD_CMD_INPUT: {
        uint8_t key = src_key_down(ctx);
        if (st && (key == 'Q' || key == 'W'))
            st->photo = src_pics_step(&picslicer_pics, st->photo, key == 'W' ? 1 : -1, 0);
        break;
    }
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            src_picslicer_render(st, ctx->slot, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&picslicer_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            load_line(st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        picslicer_build_panel(ctx);
        break;
    case MOD_CMD_12:
        if (st && st->overlay == 1 && ctx->target && *ctx->target)
            picslicer_grid(st, *ctx->target);
        break;
    case MOD_CMD_INIT_DONE:
        src_pics_gather(&picslicer_pics, source, nullptr);
        break;
    case MOD_CMD_PICTURE_ADDED:
        src_pics_added(&picslicer_pics, ctx);
        break;
    default:
        break;
    }
    src_report(ctx, picslicer_block);
}
