// The shifter source: entry, maps, defaults, lines and the feedback render.
#include "sources/pictures2/src_shifter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "config/picture_load.h"
#include "gfx/coltab.h"
#include "gfx/gfx_fill.h"
#include "gfx/img_mix.h"
#include "mixer/mixer.h"
#include "sources/frame/src_frame.h"
#include "sources/pictures2/src_shifter_pass.h"

shifter_state shifter_block;
uint8_t shifter_dragging;

// The maps, made at the render size of the last load: the twirl map holds
// each pixel's source as a code (shifter_twirl_across, _down; three bytes
// past the frame for the vector reads), the shift map how many pixels
// earlier in row order each pixel reads.
static std::vector<uint8_t> twirl_map;
static std::vector<uint8_t> shift_map;
// Both maps taken one after the other: where the twirl puts the pixel the
// shift map reads, as column | row << 16 (frames of at least 256 columns).
static std::vector<uint32_t> twirl_shift_map;
static int32_t twirl_w, twirl_h, shift_w, shift_h;

#define S shifter_state
// Drifts, shifts and drift steps in pixels; the pulse a direction, -1 .. 1;
// the fade's two parts rows of the colour table (their sum is held to the
// table where it is read).
#define F32(key, field) SRC_F32(S, key, field, SRC_POS_LO, SRC_POS_HI)
#define POS(key, field) SRC_I32(S, key, field, SRC_POS_LO, SRC_POS_HI)
// Saved in this order, the switch lines only while set; the clear count
// between "hold" and "twirl", only while not 0.
static const src_line shifter_rows[] = {
    F32("pos_x", pos_x),
    F32("pos_y", pos_y),
    POS("shift_x", shift_x),
    POS("shift_y", shift_y),
    F32("step_x", step_x),
    F32("step_y", step_y),
    SRC_I32(S, "pulse_x", pulse_x, -1, 1),
    SRC_I32(S, "pulse_y", pulse_y, -1, 1),
    SRC_I32(S, "fade_speed", fade_speed, 0, COLTAB_ROWS - 1),
    SRC_I32(S, "fade_satur", fade_satur, -(COLTAB_ROWS - 1), COLTAB_ROWS - 1),
    SRC_MARK(S, "wrap", wrap, 1),
    SRC_MARK(S, "hold", hold, 1),
};
// The countdown is a byte: counts load as 0 .. 255.
static const src_line shifter_count_row[] = {
    SRC_I32(S, "clear_count", clear_count, 0, 255),
};
static const src_line shifter_switch_rows[] = {
    SRC_MARK(S, "twirl", twirl, 1),
    SRC_MARK(S, "twirl_hold", twirl_hold, 1),
    SRC_MARK(S, "shift", shift, 1),
    SRC_MARK(S, "fire", fire, 1),
};
#undef F32
#undef POS
#undef S

const src_line_table shifter_lines = {shifter_rows, (int32_t)(sizeof shifter_rows / sizeof shifter_rows[0]),
                                      nullptr};
const src_line_table shifter_count_line = {shifter_count_row, 1, nullptr};
const src_line_table shifter_switch_lines = {
    shifter_switch_rows, (int32_t)(sizeof shifter_switch_rows / sizeof shifter_switch_rows[0]), nullptr};

static void save(const shifter_state* st, line_writer writer)
{
    src_lines_save(&shifter_lines, st, writer);
    if (st->clear_count != 0)
        src_lines_save(&shifter_count_line, st, writer);
    src_lines_save(&shifter_switch_lines, st, writer);
}

static void load_line(shifter_state* st, const char* line)
{
    if (!src_lines_load(&shifter_lines, st, line) && !src_lines_load(&shifter_count_line, st, line))
        src_lines_load(&shifter_switch_lines, st, line);
}

static void reset(shifter_state* st)
{
    int32_t smooth = st->smooth, drag_x = st->drag_x, drag_y = st->drag_y;
    memset(st, 0, sizeof *st);
    st->smooth = smooth;
    st->drag_x = drag_x;
    st->drag_y = drag_y;
    st->fade_speed = 127;
    st->wrap = 1;
}

// An 8-bit map picture at the render size, or nothing.
static bool load_map(const char* name, picture* pic)
{
    *pic = picture{};
    if (frame_width <= 0 || frame_height <= 0 || dpack_load_picture(name, pic, frame_width, frame_height) != 0)
        return false;
    if (pic->kind == PIC_8BIT && pic->pixels && pic->width == frame_width && pic->height == frame_height)
        return true;
    dpack_picture_release(pic);
    return false;
}

void shifter_maps_build(const uint8_t* twirl_x, const uint8_t* twirl_y, const uint8_t* shift)
{
    const int32_t w = frame_width, h = frame_height;
    const size_t n = (size_t)(w > 0 ? w : 0) * (h > 0 ? h : 0);
    twirl_map.clear();
    shift_map.clear();
    twirl_shift_map.clear();
    twirl_w = twirl_h = shift_w = shift_h = 0;
    if (n > 0 && twirl_x && twirl_y) {
        // Across -4 .. +3 pixels, down 0 .. +7: the twirl pulls from below.
        // Held to the frame, a source stays within those reaches.
        twirl_map.assign(n + 3, 0);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                size_t i = (size_t)y * w + x;
                int32_t sy = std::min(y + twirl_y[i] / 32, h - 1);
                int32_t sx = std::min(std::max(x + twirl_x[i] / 32 - 4, 0), w - 1);
                twirl_map[i] = (uint8_t)((sy - y) * 8 + (sx - x + 4));
            }
        twirl_w = w;
        twirl_h = h;
    }
    if (n > 0 && shift) {
        shift_map.assign(shift, shift + n);
        shift_w = w;
        shift_h = h;
    }
    if (!twirl_map.empty() && !shift_map.empty() && w >= 256 && w <= 65535 && h <= 65535) {
        twirl_shift_map.resize(n);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                int32_t jx = x - shift_map[(size_t)y * w + x], jy = y;
                if (jx < 0) {
                    jx += w;
                    jy = y > 0 ? y - 1 : h - 1;
                }
                const uint8_t c = twirl_map[(size_t)jy * w + jx];
                twirl_shift_map[(size_t)y * w + x] =
                    (uint32_t)(jx + shifter_twirl_across(c)) | (uint32_t)(jy + shifter_twirl_down(c)) << 16;
            }
    }
}

void shifter_maps_load()
{
    picture tx{}, ty{}, sm{};
    bool twirl = load_map("shifter\\twirl_x.tga", &tx) && load_map("shifter\\twirl_y.tga", &ty);
    bool shift = load_map("shifter\\shift.tga", &sm);
    shifter_maps_build(twirl ? pic_px8(&tx) : nullptr, twirl ? pic_px8(&ty) : nullptr, shift ? pic_px8(&sm) : nullptr);
    dpack_picture_release(&tx);
    dpack_picture_release(&ty);
    dpack_picture_release(&sm);
}

int shifter_twirl_ready()
{
    return !twirl_map.empty() && twirl_w == frame_width && twirl_h == frame_height;
}

int shifter_shift_ready()
{
    return !shift_map.empty() && shift_w == frame_width && shift_h == frame_height;
}

// Brings a drift into 0 .. m as one step of +-m does, and further ones by
// fmod (loaded drifts may be anywhere); not a number gives 0.
static float wrap_drift(float p, int32_t m)
{
    if (!std::isfinite(p) || m <= 0)
        return 0.0f;
    if (p < 0) {
        p += (float)m;
        if (p < 0)
            p = fmodf(p, (float)m) + (float)m;
    }
    if (p > (float)m) {
        p -= (float)m;
        if (p > (float)m)
            p = fmodf(p, (float)m);
    }
    return p;
}

static int32_t true_mod(int64_t a, int64_t n)
{
    int64_t r = a % n;
    return (int32_t)(r < 0 ? r + n : r);
}

// Every pixel's blue, green and red through a colour-table row.
static void fade(uint32_t* f, size_t n, const uint8_t* row)
{
    for (size_t i = 0; i < n; i++) {
        uint32_t p = f[i];
        f[i] = (p & 0xFF000000u) | (uint32_t)row[p >> 16 & 255] << 16 | (uint32_t)row[p >> 8 & 255] << 8 |
               row[p & 255];
    }
}

// Rows 0 .. H - 4, columns 1 .. W - 2: each colour byte the sum of a quarter
// of the pixel below, the two beside the one two below, and the one three
// below. Only rows below are read, so the frame is changed in place.
static void fire(uint32_t* f, int32_t w, int32_t h)
{
    const uint32_t q = 0x003F3F3Fu;
    for (int32_t y = 0; y <= h - 4; y++) {
        uint32_t* row = f + (size_t)y * w;
        const uint32_t *r1 = row + w, *r2 = row + 2 * (size_t)w, *r3 = row + 3 * (size_t)w;
        for (int32_t x = 1; x <= w - 2; x++)
            row[x] = (row[x] & 0xFF000000u) | ((((r1[x] >> 2) & q) + ((r2[x - 1] >> 2) & q) +
                                                 ((r2[x + 1] >> 2) & q) + ((r3[x] >> 2) & q)));
    }
}

// What one render does, worked out before any pixel is touched.
struct shifter_plan {
    const uint8_t* fade;   // colour-table row, or null
    int32_t dx, dy;
    bool shift, twirl, shift_map, fire;
};

// Steps 1 to 5 on the state (the clear done, the drift wrapped, the
// countdown taken), and which stages run.
static shifter_plan plan_render(shifter_state* st, uint32_t* f, bool can_swap)
{
    const int32_t w = frame_width, h = frame_height;
    const bool crossing = mixer_state.cross_fade != 0;
    shifter_plan pl{};
    // 1. Clear, at once or periodically.
    if (st->clear_now || (st->clear_count != 0 && st->clear_left == 0)) {
        gfx_clear(f);
        st->clear_now = 0;
        if (st->clear_count != 0)
            st->clear_left = (uint8_t)st->clear_count;
    }
    // 2. Fade; the row is held to the table.
    int64_t r = (int64_t)st->fade_speed + st->fade_satur;
    if (r != 127 && (crossing || !st->hold) && coltab)
        pl.fade = coltab + (size_t)(r < 0 ? 0 : r >= COLTAB_ROWS ? COLTAB_ROWS - 1 : r) * 256;
    // 3. The drift wraps by W - 1 and H - 1.
    st->pos_x = wrap_drift(st->pos_x, w - 1);
    st->pos_y = wrap_drift(st->pos_y, h - 1);
    // 4. Shift with wrap-around.
    double k = (64 - (double)st->smooth) * 0.015625;
    pl.dx = true_mod(engine_trunc32(st->pos_x + st->shift_x * k), w);
    pl.dy = true_mod(engine_trunc32(st->pos_y - k * st->shift_y), h);
    pl.shift = (pl.dx != 0 || pl.dy != 0) && can_swap;
    // 5. Countdown.
    if (st->clear_count != 0)
        st->clear_left = (uint8_t)(std::min<int32_t>(st->clear_left, st->clear_count) - 1);
    pl.twirl = st->twirl && (crossing || !st->twirl_hold) && can_swap && shifter_twirl_ready();
    pl.shift_map = st->shift && can_swap && shifter_shift_ready();
    pl.fire = st->fire && h >= 4;
    return pl;
}

// The stages one after the other, each a pass over the frame.
static void render_staged(const shifter_plan& pl, uint32_t** target, uint32_t** scratch)
{
    uint32_t* f = *target;
    const int32_t w = frame_width, h = frame_height;
    const size_t n = (size_t)w * h;
    if (pl.fade)
        fade(f, n, pl.fade);
    if (pl.shift) {
        img_shift_wrap(*scratch, f, pl.dx, pl.dy);
        mem_swap_ptr(target, scratch);
        f = *target;
    }
    // 6. Twirl.
    if (pl.twirl) {
        uint32_t* s = *scratch;
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                const size_t i = (size_t)y * w + x;
                const uint8_t c = twirl_map[i];
                s[i] = f[(size_t)(y + shifter_twirl_down(c)) * w + x + shifter_twirl_across(c)];
            }
        mem_swap_ptr(target, scratch);
        f = *target;
    }
    // 7. Shift map; a source before the first pixel wraps into the frame.
    if (pl.shift_map) {
        uint32_t* s = *scratch;
        for (size_t i = 0; i < n; i++) {
            size_t m = shift_map[i];
            s[i] = f[i >= m ? i - m : (size_t)true_mod((int64_t)i - (int64_t)m, (int64_t)n)];
        }
        mem_swap_ptr(target, scratch);
        f = *target;
    }
    // 8. Fire.
    if (pl.fire)
        fire(f, w, h);
}

// The same frame from one pass (two when two stages move, so that the
// frame ends in the same buffer as stage after stage).
static void render_joined(const shifter_plan& pl, uint32_t** target, uint32_t** scratch)
{
    shifter_pass p{};
    p.w = frame_width;
    p.h = frame_height;
    p.dx = pl.dx;
    p.dy = pl.dy;
    p.fade = pl.fade;
    p.fire = pl.fire;
    const int moves = (int)pl.shift + (int)pl.twirl + (int)pl.shift_map;
    if (moves == 0) {
        p.src = p.dst = *target;
        shifter_pass_run(&p);
        return;
    }
    p.src = *target;
    p.dst = *scratch;
    p.shift = pl.shift;
    p.twirl = pl.twirl ? twirl_map.data() : nullptr;
    p.shift_map = pl.shift_map ? shift_map.data() : nullptr;
    if (moves == 3 && !twirl_shift_map.empty()) {
        p.twirl_shift = twirl_shift_map.data();
        p.twirl = nullptr;
        p.shift_map = nullptr;
    }
    if (moves == 2) {
        // The first moving stage alone, faded; the second with the fire.
        shifter_pass first = p;
        first.fire = false;
        first.twirl = pl.shift ? nullptr : p.twirl;
        first.shift_map = nullptr;
        shifter_pass_run(&first);
        mem_swap_ptr(target, scratch);
        p.src = *target;
        p.dst = *scratch;
        p.fade = nullptr;
        p.shift = false;
        if (pl.shift)
            p.shift_map = pl.twirl ? nullptr : p.shift_map;
        else
            p.twirl = nullptr;
    }
    shifter_pass_run(&p);
    mem_swap_ptr(target, scratch);
}

int shifter_staged = 0;

void src_shifter_render(shifter_state* st, int32_t slot, uint32_t** target)
{
    uint32_t* f = *target;
    const int32_t w = frame_width, h = frame_height;
    if (!f || w <= 0 || h <= 0)
        return;
    uint32_t** scratch = src_scratch_frame(slot);
    const bool can_swap = scratch && *scratch && *scratch != f;
    const shifter_plan pl = plan_render(st, f, can_swap);
    // The joined pass reads at most one row back through the shift map.
    if (shifter_staged || w < 256)
        render_staged(pl, target, scratch);
    else
        render_joined(pl, target, scratch);
}

void src_shifter_proc(uint8_t cmd, module_ctx* ctx)
{
    shifter_state* st = src_instance<shifter_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        shifter_maps_load();
        break;
    case MOD_CMD_RESET:
        reset(&shifter_block);
        break;
    case MOD_CMD_TICK:
        if (st) {
            st->pos_x += st->step_x;
            st->pos_y += st->step_y;
        }
        break;
    case MOD_CMD_INPUT:
        if (st)
            shifter_input(st, ctx);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target)
            src_shifter_render(st, ctx->slot, ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            save(st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            load_line(st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        shifter_build_panels(ctx);
        break;
    default:
        break;
    }
    src_report(ctx, shifter_block);
}
