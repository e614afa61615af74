// The alfapic source's entry: list, defaults, keys and parameter lines.
#include "sources/pictures1/src_alfapic.h"

#include <cstddef>
#include <cstring>

#include "app/engine_state.h"
#include "sources/frame/src_frame.h"
#include "sources/pictures1/pic_blend.h"

alfapic_state alfapic_block;
src_pic_list alfapic_pics;

static const src_list_rules alfapic_list_rules = {"alfapic", 0, "error loading alfapic picture %s", nullptr,
                                                  nullptr};

#define S alfapic_state
#define NAME_FIRST SRC_PIC_NAME_FIRST
// Saved in this order; "pic" is a second key of pic1. Periods and move times
// load at their panel minimum 0 or above: the render divides by the periods.
static const src_line alfapic_rows[] = {
    SRC_U8(S, "overlay", overlay, 0, 255),
    SRC_U8(S, "clear_bg", clear_bg, 0, 1),
    SRC_I32(S, "level", level, 0, 255),
    SRC_I32(S, "blend", blend, 0, 255),
    SRC_U8(S, "blend_mode", blend_mode, 0, 255),
    SRC_U8(S, "on1", on1, SRC_LO, SRC_HI),
    SRC_U8(S, "on2", on2, SRC_LO, SRC_HI),
    SRC_U8(S, "roto1", roto1, SRC_LO, SRC_HI),
    SRC_U8(S, "roto2", roto2, SRC_LO, SRC_HI),
    SRC_PIC(S, "pic1", pic1, NAME_FIRST, "Alfapic: image1 %s not found"),
    SRC_I32(S, "x1", x1, SRC_LO, SRC_HI),
    SRC_I32(S, "y1", y1, SRC_LO, SRC_HI),
    SRC_I32(S, "xx1", xx1, SRC_LO, SRC_HI),
    SRC_I32(S, "yy1", yy1, SRC_LO, SRC_HI),
    SRC_I32(S, "xx1s", xx1s, SRC_LO, SRC_HI),
    SRC_I32(S, "yy1s", yy1s, SRC_LO, SRC_HI),
    SRC_I32(S, "xx1e", xx1e, SRC_LO, SRC_HI),
    SRC_I32(S, "yy1e", yy1e, SRC_LO, SRC_HI),
    SRC_I32(S, "x1add", x1add, SRC_LO, SRC_HI),
    SRC_I32(S, "x1addt", x1addt, 0, SRC_HI),
    SRC_I32(S, "y1add", y1add, SRC_LO, SRC_HI),
    SRC_I32(S, "y1addt", y1addt, 0, SRC_HI),
    SRC_I32(S, "time1_dur", time1_dur, 0, SRC_HI),
    SRC_I32(S, "time1_still", time1_still, 0, SRC_HI),
    SRC_I32(S, "time1_fade", time1_fade, 0, SRC_HI),
    SRC_U8(S, "int1_lin", int1_lin, SRC_LO, SRC_HI),
    SRC_PIC(S, "pic2", pic2, NAME_FIRST, "Alfapic: image2 %s not found"),
    SRC_I32(S, "x2", x2, SRC_LO, SRC_HI),
    SRC_I32(S, "y2", y2, SRC_LO, SRC_HI),
    SRC_I32(S, "xx2", xx2, SRC_LO, SRC_HI),
    SRC_I32(S, "yy2", yy2, SRC_LO, SRC_HI),
    SRC_I32(S, "xx2s", xx2s, SRC_LO, SRC_HI),
    SRC_I32(S, "yy2s", yy2s, SRC_LO, SRC_HI),
    SRC_I32(S, "xx2e", xx2e, SRC_LO, SRC_HI),
    SRC_I32(S, "yy2e", yy2e, SRC_LO, SRC_HI),
    SRC_I32(S, "x2add", x2add, SRC_LO, SRC_HI),
    SRC_I32(S, "x2addt", x2addt, 0, SRC_HI),
    SRC_I32(S, "y2add", y2add, SRC_LO, SRC_HI),
    SRC_I32(S, "y2addt", y2addt, 0, SRC_HI),
    SRC_I32(S, "time2_dur", time2_dur, 0, SRC_HI),
    SRC_I32(S, "time2_still", time2_still, 0, SRC_HI),
    SRC_I32(S, "time2_fade", time2_fade, 0, SRC_HI),
    SRC_U8(S, "int2_lin", int2_lin, SRC_LO, SRC_HI),
    SRC_I32(S, "alfa1", alfa1, SRC_LO, SRC_HI),
    SRC_I32(S, "alfa2", alfa2, SRC_LO, SRC_HI),
    SRC_I32_SFX(S, "roto1_time", roto1_time, 0, SRC_HI, "s"),
    SRC_I32_SFX(S, "roto1_angle", roto1_angle, SRC_LO, SRC_HI, "s"),
    SRC_I32_SFX(S, "roto1_angle_add", roto1_angle_add, 0, SRC_HI, "s"),
    SRC_I32_SFX(S, "roto1_time_angle", roto1_time_angle, SRC_LO, SRC_HI, "s"),
    SRC_I32_SFX(S, "roto1_scale", roto1_scale, SRC_LO, SRC_HI, "s"),
    SRC_I32_SFX(S, "roto2_time", roto2_time, 0, SRC_HI, "s"),
    SRC_I32_SFX(S, "roto2_angle", roto2_angle, SRC_LO, SRC_HI, "s"),
    SRC_I32_SFX(S, "roto2_angle_add", roto2_angle_add, 0, SRC_HI, "s"),
    SRC_I32_SFX(S, "roto2_time_angle", roto2_time_angle, SRC_LO, SRC_HI, "s"),
    SRC_I32_SFX(S, "roto2_scale", roto2_scale, SRC_LO, SRC_HI, "s"),
    SRC_PIC_ALIAS(S, "pic", pic1, NAME_FIRST, "Alfapic: image1 %s not found"),
};
#undef NAME_FIRST
#undef S

const src_line_table alfapic_lines = {alfapic_rows, (int32_t)(sizeof alfapic_rows / sizeof alfapic_rows[0]),
                                      &alfapic_pics};

static void reset(alfapic_state* st)
{
    memset(st, 0, sizeof *st);
    st->alfa1 = st->alfa2 = 255;
    st->roto1_scale = st->roto2_scale = 102;
    st->int1_lin = st->int2_lin = 1;
    st->on1 = st->on2 = 1;
}

static void input(alfapic_state* st, const module_ctx* ctx)
{
    pic_blend_keys(&alfapic_pics, src_key_down(ctx), &st->pic1, &st->pic2, &st->blend);
}

// A loaded move time restarts its path.
static void load_line(alfapic_state* st, const char* line)
{
    const src_line* row = src_lines_load(&alfapic_lines, st, line);
    if (!row)
        return;
    if (row->offset == offsetof(alfapic_state, time1_dur))
        st->start1 = engine_time_ms;
    else if (row->offset == offsetof(alfapic_state, time2_dur))
        st->start2 = engine_time_ms;
}

void src_alfapic_proc(uint8_t cmd, module_ctx* ctx)
{
    alfapic_state* st = src_instance<alfapic_state>(ctx);
    // The cache source name is the module name the host passes.
    const char* source = ctx->name ? ctx->name : "alfapic";
    switch (cmd) {
    case MOD_CMD_INIT:
        src_pics_load_list(&alfapic_pics, &alfapic_list_rules, "alfapic\\list.txt", source);
        break;
    case MOD_CMD_RESET:
        reset(&alfapic_block);
        break;
    case MOD_CMD_INPUT:
        if (st)
            input(st, ctx);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target)
            alfapic_render(st, ctx->slot, ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&alfapic_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            load_line(st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        alfapic_build_panels(ctx);
        break;
    case MOD_CMD_INIT_DONE:
        src_pics_gather(&alfapic_pics, source, nullptr);
        break;
    case MOD_CMD_PICTURE_ADDED:
        src_pics_added(&alfapic_pics, ctx);
        break;
    default:
        break;
    }
    src_report(ctx, alfapic_block);
}
