// The picliner source: list, defaults, keys, parameter lines and the lines
// it draws.
#include "sources/pictures1/src_picliner.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "config/confman.h"
#include "gfx/gfx_fill.h"
#include "gfx/sprite.h"
#include "sources/frame/src_frame.h"

// Draws one picture as moving one-pixel-wide columns, as horizontal bands, or as both. The command
// handler at the end loads the list, resets the state, steps the picture and passes the instance
// to the render. For each line the render asks one helper for the picture offset and opacity and
// another for the place on the frame, both computed from the engine time and the line index. No
// motion is accumulated between frames, so only the kept background carries earlier output
// forward. The list must be loaded before a picture can be drawn.
picliner_state picliner_block;
src_pic_list picliner_pics;

static const char* const picliner_source = "picliner";
static const src_list_rules picliner_list_rules = {"picliner", 1, "picliner error load %s",
                                                   "picliner error access %s", nullptr};

#define S picliner_state
#define R 100000
// Saved in this order. The five periods load at their panel minimum 1 or
// above: the render divides by them.
static const src_line picliner_rows[] = {
    SRC_I32(S, "v1", lines, 0, R),
    SRC_I32(S, "v2", scroll_period, 1, R),
    SRC_I32(S, "v3", wobble_period, 1, R),
    SRC_I32(S, "v4", wobble_size, 0, R),
    SRC_I32(S, "v5", wobble_lag, 0, R),
    SRC_I32(S, "v6", offset, 0, R),
    SRC_I32(S, "v7", spacing, 0, R),
    SRC_I32(S, "v8", shift_period, 1, R),
    SRC_I32(S, "v9", shift_depth, 0, R),
    SRC_I32(S, "v9_m", shift_lag, 0, R),
    SRC_I32(S, "v9_s", shift_lag_period, 1, R),
    SRC_I32(S, "v9_a", shift_lag_swing, 0, R),
    SRC_I32(S, "v10", alpha_base, 0, R),
    SRC_I32(S, "v11", alpha_period, 1, R),
    SRC_I32(S, "v12", alpha_swing, 0, R),
    SRC_I32(S, "v13", alpha_lag, 0, R),
    SRC_PIC(S, "photo", photo, SRC_PIC_NAME_FIRST | SRC_PIC_INDEX_AFTER, "Picliner: image %s not found"),
    SRC_U8(S, "hor", hor, 0, R),
    SRC_U8(S, "ver", ver, 0, R),
    SRC_U8(S, "dirh", dirh, 0, R),
    SRC_U8(S, "dirv", dirv, 0, R),
    SRC_U8(S, "keep_bg", keep_bg, 0, 1),
};
#undef R
#undef S

// Saving and loading both walk this one table, and its count comes from the array, so a new row
// needs no change here.
const src_line_table picliner_lines = {picliner_rows, (int32_t)(sizeof picliner_rows / sizeof picliner_rows[0]),
                                       &picliner_pics};

static void reset(int32_t slot)
{
    picliner_state* st = &picliner_block;
    // Zeroes spacing, offset and every lag, so after a reset all 16 lines share one position until
    // one of these is raised. The periods must be set again below, since zero cannot serve as a
    // divisor.
    memset(st, 0, sizeof *st);
    st->reset_time = engine_time_ms;
    st->lines = 16;
    st->scroll_period = 1000;
    st->wobble_period = 1;
    st->wobble_size = 200;
    st->shift_period = 1;
    st->shift_lag_period = 1;
    st->alpha_base = 255;
    st->alpha_period = 1000;
    st->alpha_swing = 128;
    st->reserved[0] = 128;
    st->keep_bg = 1;
    st->hor = 1;
    if (slot >= 0 && slot < FX_FRAME_COUNT && fx_frames[slot])
        memset(fx_frames[slot], 0, engine_frame_pixels() * 4);
}

// The list file: "picliner\list.txt", or the one "picliner_list" names.
static void load_list()
{
    char path[600];
    if (confman_has("picliner_list"))
        snprintf(path, sizeof path, "picliner\\%s", confman_get("picliner_list"));
    else
        snprintf(path, sizeof path, "picliner\\list.txt");
    src_pics_load_list(&picliner_pics, &picliner_list_rules, path, picliner_source);
}

// The sine of a time-driven motion: period in ms, t already lagged.
static double wave(int64_t t, int64_t period)
{
    return sin(src_wave_angle(t, period));
}

// C++ % keeps the sign of the dividend, so a negative remainder is moved up by n: -10 with n 320
// gives 310. n must be above 0.
static int64_t true_mod(int64_t v, int64_t n)
{
    int64_t r = v % n;
    return r < 0 ? r + n : r;
}

// What one line of either mode shares: the picture offset and the opacity.
struct line_look {
    int64_t ox, oy;
    uint8_t opacity;
};

// Each swing is built as half plus sine times half, so it runs from 0 to the full amount instead
// of around zero. The lag is multiplied by the line index, which makes later lines trail earlier
// ones.
static line_look look_of(const picliner_state* st, const picture* p, int64_t t, int64_t i)
{
    const int64_t fw = frame_width, fh = frame_height;
    int64_t a = st->shift_lag_swing / 2;
    // The extra lag itself swings between 0 and about shift_lag_swing, so the delay between
    // neighbouring lines grows and shrinks over time.
    int64_t m = src_trunc64((double)a + wave(t, st->shift_lag_period) * (double)a);
    double s = wave(t - i * (st->shift_lag + m), st->shift_period);
    line_look k{0, 0, 255};
    // A picture as wide as the frame swings vertically, any other
    // horizontally; the depth is negative for a picture smaller than the frame.
    if (p->width == fw) {
        int64_t d = (int64_t)st->shift_depth * (p->height - fh) / 1024;
        k.oy = src_trunc64((double)d + s * (double)d);
    } else {
        // Depth 512 covers exactly the spare width: a 1664 wide picture on a 640 frame gives d =
        // 512 * 1024 / 1024 = 512, and ox then swings from 0 to 1024.
        int64_t d = (int64_t)st->shift_depth * (p->width - fw) / 1024;
        k.ox = src_trunc64((double)d + s * (double)d);
    }
    int64_t q = st->alpha_swing / 2;
    // Opacity runs from alpha_base up to alpha_base + alpha_swing: base 100 and swing 100 give 100
    // to 200. The reset values give 255 to 383, which the clamp below holds at 255.
    int64_t o = src_trunc64((double)(st->alpha_base + q) + wave(t - i * st->alpha_lag, st->alpha_period) * (double)q);
    k.opacity = (uint8_t)(o < 0 ? 0 : o > 255 ? 255 : o);
    return k;
}

// A line's position along the frame side of the given length.
static int64_t position(const picliner_state* st, int64_t t, int64_t i, int64_t side)
{
    int64_t period = st->scroll_period > 0 ? st->scroll_period : 1;
    int64_t base = i * st->spacing + st->offset + (t % period) * side / period;
    int64_t b = st->wobble_size / 2;
    int64_t pos = src_trunc64((double)(base + b) + wave(t - i * st->wobble_lag, st->wobble_period) * (double)b);
    // Wraps the line back onto the frame, so the scroll's jump from side to 0 does not show. The
    // result is 0 to side - 1 as long as the sum is not negative.
    return pos % side;
}

// Caps the loop at one line per pixel of the side: 100000 lines on a 640 wide frame draw 640.
int64_t picliner_lines_drawn(int64_t lines, int64_t side)
{
    return lines < side ? lines : side;
}

void picliner_render(const picliner_state* st, int32_t slot, uint32_t* frame)
{
    if (!frame)
        return;
    picture* p = src_pics_entry(&picliner_pics, st->photo);
    // An empty list returns here, before the kept frame is loaded or stored, so that frame stays
    // as it was.
    if (src_pics_count(&picliner_pics) == 0) {
        gfx_clear(frame);
        return;
    }
    // Starts from the previous result, so older lines stay under the new ones. This has to come
    // before any line is drawn.
    if (st->keep_bg)
        src_keep_load(slot, frame);
    const int64_t t = engine_time_ms, fw = frame_width, fh = frame_height;
    // An 8-bit picture or a choice without an entry draws no line.
    if (p && p->pixels && p->width > 0 && p->height > 0) {
        if (st->hor) {
            for (int64_t i = 0; i < picliner_lines_drawn(st->lines, fw); i++) {
                line_look k = look_of(st, p, t, i);
                int64_t x = position(st, t, i, fw);
                if (st->dirh)
                    x = fw - 1 - x;
                // The source column follows the line's own x, so the column uncovers the picture
                // in place rather than carrying one strip along. Wrapping repeats a picture
                // narrower than the frame.
                int64_t sx = true_mod(k.ox + x, p->width), sy = true_mod(k.oy, p->height);
                gfx_blit_sprite_alpha(frame, (int)x, 0, 1, (int)fh, p, (int)sx, (int)sy, 1, 0, k.opacity);
            }
        }
        if (st->ver) {
            for (int64_t i = 0; i < picliner_lines_drawn(st->lines, fh); i++) {
                line_look k = look_of(st, p, t, i);
                int64_t y = position(st, t, i, fh);
                if (st->dirv)
                    y = fh - 1 - y;
                // A horizontal offset is split by sign: -40 draws from picture column 0 at frame x
                // 40, while 40 draws from picture column 40 at frame x 0.
                gfx_blit_sprite_alpha(frame, src_clamp32(k.ox < 0 ? -k.ox : 0), (int)y, (int)fw,
                                      PICLINER_BAND_ROWS, p, src_clamp32(k.ox > 0 ? k.ox : 0),
                                      src_clamp32(k.oy + y), 1, 0, k.opacity);
            }
        }
    }
    // Must follow both line loops, so that the next render loads a background that includes this
    // frame's lines.
    if (st->keep_bg)
        src_keep_store(slot, frame);
}

void src_picliner_proc(uint8_t cmd, module_ctx* ctx)
{
    picliner_state* st = src_instance<picliner_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        load_list();
        break;
    case MOD_CMD_RESET:
        reset(ctx->slot);
        break;
    case MOD_CMD_INPUT:
        if (st) {
            uint8_t key = src_key_down(ctx);
            // Q steps back through the list and W steps forward.
            if (key == 'Q' || key == 'W')
                st->photo = src_pics_step(&picliner_pics, st->photo, key == 'W' ? 1 : -1, 0);
        }
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target)
            picliner_render(st, ctx->slot, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&picliner_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            src_lines_load(&picliner_lines, st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        picliner_build_panels(ctx);
        break;
    case MOD_CMD_INIT_DONE:
        src_pics_gather(&picliner_pics, picliner_source, nullptr);
        break;
    case MOD_CMD_PICTURE_ADDED:
        src_pics_added(&picliner_pics, ctx);
        break;
    default:
        break;
    }
    src_report(ctx, picliner_block);
}
