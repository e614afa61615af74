// The genetron source: defaults, the tick, keys, parameter lines and the
// gathering of render-size pictures.
#include "sources/pictures2/src_genetron.h"

#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "app/parse.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"

// Holds the state of the source and answers the module commands for it: reset fills the defaults,
// the tick moves the offsets, keys pick the element type or the pictures, and rendering is passed
// on to genetron_render. Saving and loading go through one table of rows, except for the two float
// offsets, which are written between two slices of that table and read back by name. Reset works
// on genetron_block itself, while tick, input, render, save and load work on the instance found
// from the context.
genetron_state genetron_block;
src_pic_list genetron_pics;

static const char* const genetron_source = "genetron";
int64_t genetron_work_max = GENETRON_WORK_MAX;

#define S genetron_state
// Saved in this order, pos_x and pos_y between "scale" and "rot_time1".
static const src_line genetron_rows[] = {
    SRC_PIC(S, "pic1", pic1, SRC_PIC_LAYERS, "genetron: image %s not found"),
    SRC_PIC(S, "pic2", pic2, SRC_PIC_LAYERS, "genetron: image %s not found"),
    SRC_U8(S, "keep_bg", keep_bg, 0, 1),
    SRC_U8(S, "clear_bg", clear_bg, 0, 1),
    SRC_I32(S, "size_x", size_x, 1, 512),
    SRC_I32(S, "size_y", size_y, 1, 512),
    SRC_I32(S, "len_x", len_x, 1, 64),
    SRC_I32(S, "len_y", len_y, 1, 32),
    SRC_I32(S, "type", type, 0, 2),
    SRC_I32(S, "alfa", alfa, 0, 255),
    SRC_I32(S, "cross_x", cross_x, -512, 512),
    SRC_I32(S, "cross_y", cross_y, -512, 512),
    SRC_I32(S, "row_len", row_len, 1, 256),
    SRC_I32(S, "row_wid", row_wid, 1, 64),
    SRC_I32(S, "cross2_x", cross2_x, -512, 512),
    SRC_I32(S, "cross2_y", cross2_y, -512, 512),
    SRC_I32(S, "cross3_x", cross3_x, -512, 512),
    SRC_I32(S, "cross3_y", cross3_y, -512, 512),
    SRC_I32(S, "pos_xspeed", pos_xspeed, -512, 512),
    SRC_I32(S, "pos_yspeed", pos_yspeed, -512, 512),
    SRC_I32(S, "scale", scale, 0, 1024),
    SRC_I32(S, "rot_time1", rot_time1, 250, 40000),
    SRC_I32(S, "rot_time2", rot_time2, 250, 40000),
    SRC_I32(S, "rot_time3", rot_time3, 250, 40000),
    SRC_I32(S, "rot_ang1", rot_ang1, -256, 256),
    SRC_I32(S, "rot_ang2", rot_ang2, -256, 256),
    SRC_I32(S, "rot_ang3", rot_ang3, -256, 256),
    SRC_I32(S, "rot_zrnd", rot_zrnd, 1, 512),
    SRC_I32(S, "rot_zpos", rot_zpos, 0, 256),
    SRC_I32(S, "col_r", col_r, 0, 255),
    SRC_I32(S, "col_g", col_g, 0, 255),
    SRC_I32(S, "col_b", col_b, 0, 255),
};
#undef S

#define GENETRON_ROWS_COUNT (int32_t)(sizeof genetron_rows / sizeof genetron_rows[0])
// The rows saved before pos_x and pos_y.
#define GENETRON_ROWS_BEFORE_POS 21
const src_line_table genetron_lines = {genetron_rows, GENETRON_ROWS_COUNT, &genetron_pics};
// Head and tail are slices of the same rows, 0 to 20 and 21 to 31, so that save can put the
// offsets between them. A row added before "rot_time1" needs GENETRON_ROWS_BEFORE_POS raised by
// one, or the offsets are written one row too early.
static const src_line_table genetron_lines_head = {genetron_rows, GENETRON_ROWS_BEFORE_POS, &genetron_pics};
static const src_line_table genetron_lines_tail = {genetron_rows + GENETRON_ROWS_BEFORE_POS,
                                                   GENETRON_ROWS_COUNT - GENETRON_ROWS_BEFORE_POS, &genetron_pics};

static void reset()
{
    genetron_state* st = &genetron_block;
    // This must come first, as it also wipes drift_pos, which the loop at the end fills.
    memset(st, 0, sizeof *st);
    // The periods are set but the amplitudes rot_ang1 to rot_ang3 stay 0, so elements start out
    // unturned.
    st->rot_time1 = st->rot_time2 = st->rot_time3 = 10000;
    st->rot_zrnd = 256;
    st->rot_zpos = 128;
    st->len_x = 12;
    st->len_y = 6;
    st->size_x = st->size_y = 32;
    st->row_len = st->row_wid = 32;
    // A step of 512/512 of the side: each trail square starts where the one before it ends.
    st->cross3_x = 512;
    st->pos_xspeed = st->pos_yspeed = 8;
    st->scale = 256;
    st->alfa = 128;
    st->clear_bg = st->keep_bg = 1;
    // Two draws an element, x first.
    for (genetron_point& p : st->drift_pos) {
        // Both numbers are drawn even when the frame has no size yet, so a reset takes 4096 draws
        // from the generator either way. The size tests keep the remainder from dividing by zero.
        int32_t rx = crt_rand(), ry = crt_rand();
        p.x = (float)(frame_width > 0 ? rx % frame_width : 0);
        p.y = (float)(frame_height > 0 ? ry % frame_height : 0);
    }
}

// One of the offsets moved by e x speed / 1024 pixels, brought back into
// 0 .. size - 1 by one size at most.
static float moved(float pos, int32_t e, int32_t speed, int32_t size)
{
    // The product is taken in 64 bits because a long elapsed time could overflow 32. At speed 512,
    // 20 ms move the offset 10 pixels: on a 640 wide frame 635 becomes 645, then 5. A step of 4000
    // pixels from 0 only comes back to 3360; the grid and row renderers take the remainder by the
    // frame size later.
    pos = pos + (float)((int64_t)e * speed) / 1024.0f;
    if (pos < 0)
        pos += (float)size;
    else if (pos > (float)(size - 1))
        pos -= (float)size;
    return pos;
}

void genetron_tick(genetron_state* st, int32_t elapsed)
{
    st->pos_x = moved(st->pos_x, elapsed, st->cross_x, frame_width);
    st->pos_y = moved(st->pos_y, elapsed, st->cross_y, frame_height);
}

static void input(genetron_state* st, const module_ctx* ctx)
{
    // The digits 1 to 3 select types 0 to 2 and go no further; any other key value is left to the
    // picture choice.
    uint8_t key = src_key_down(ctx);
    if (key >= '1' && key <= '3')
        st->type = key - '1';
    else
        src_pics_keys(&genetron_pics, key, &st->pic1, &st->pic2);
}

// pos_x and pos_y are saved as whole pixels, truncated.
static void save_pos(const char* key, float pos, line_writer writer)
{
    char text[48];
    snprintf(text, sizeof text, "%s,%d", key, engine_trunc32(pos));
    writer(text);
}

static void save(const genetron_state* st, line_writer writer)
{
    if (!writer)
        return;
    // The order fixes the layout of the saved lines only; load_line finds each offset by its key,
    // wherever it stands.
    src_lines_save(&genetron_lines_head, st, writer);
    save_pos("pos_x", st->pos_x, writer);
    save_pos("pos_y", st->pos_y, writer);
    src_lines_save(&genetron_lines_tail, st, writer);
}

// A whole pixel inside the frame: 0 .. size - 1.
static float load_pos(const char* line, int32_t size)
{
    char value[64];
    parse_field1(line, value, sizeof value);
    // For a size of 640 the range is 0 to 639. A size of 0 or 1 gives the range 0 to 0, so the
    // upper end never falls below the lower.
    return (float)parse_int_clamped(value, 0, size > 1 ? size - 1 : 0);
}

static void load_line(genetron_state* st, const char* line)
{
    // The table gets the line first, and only a line it does not take is compared with the two
    // offset keys. A key that matches neither is ignored.
    if (!line || src_lines_load(&genetron_lines, st, line))
        return;
    char key[64];
    parse_field0(line, key, sizeof key);
    if (strcmp(key, "pos_x") == 0)
        st->pos_x = load_pos(line, frame_width);
    else if (strcmp(key, "pos_y") == 0)
        st->pos_y = load_pos(line, frame_height);
}

void src_genetron_proc(uint8_t cmd, module_ctx* ctx)
{
    // The instance may be null, so each command that uses it tests it first.
    genetron_state* st = src_instance<genetron_state>(ctx);
    switch (cmd) {
    case MOD_CMD_RESET:
        reset();
        break;
    case MOD_CMD_TICK:
        if (st)
            genetron_tick(st, ctx->arg);
        break;
    case MOD_CMD_INPUT:
        if (st)
            input(st, ctx);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target)
            genetron_render(st, ctx->slot, *ctx->target, genetron_work_max);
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
        genetron_build_panels(ctx);
        break;
    case MOD_CMD_INIT_DONE:
        // The filter keeps out list pictures of other sizes: the renderer works out byte offsets
        // from the frame size alone.
        src_pics_gather(&genetron_pics, genetron_source, src_pics_render_size);
        break;
    default:
        break;
    }
    src_report(ctx, genetron_block);
}
