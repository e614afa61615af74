// The alfapic source's entry: list, defaults, keys and parameter lines.
#include "sources/pictures1/src_alfapic.h"

#include <cstddef>
#include <cstring>

#include "app/engine_state.h"
#include "sources/frame/src_frame.h"
#include "sources/pictures1/pic_blend.h"

// The block that MOD_CMD_RESET fills with defaults and that src_report is given after each
// command. The other commands work on the instance src_instance finds for the context.
alfapic_state alfapic_block;
src_pic_list alfapic_pics;

static const src_list_rules alfapic_list_rules = {"alfapic", 0, "error loading alfapic picture %s", nullptr,
                                                  nullptr};

#define S alfapic_state
#define NAME_FIRST SRC_PIC_NAME_FIRST
// Pans, offsets, positions and wobbles in pixels; periods and move times in
// ms, at their panel minimum 0 or above (the render divides by the periods);
// angles in 1/1024 of a turn; scales in 1/102.4.
#define POS(key, field) SRC_I32(S, key, field, SRC_POS_LO, SRC_POS_HI)
#define MS(key, field) SRC_I32(S, key, field, 0, SRC_MS_HI)
#define ANGLE(key, field) SRC_I32_SFX(S, key, field, SRC_ANGLE_LO(1024), SRC_ANGLE_HI(1024), "s")
#define SCALE(key, field) SRC_I32_SFX(S, key, field, SRC_SCALE_LO(102.4), SRC_SCALE_HI(102.4), "s")
// Saved in this order; "pic" is a second key of pic1.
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
    POS("x1", x1),
    POS("y1", y1),
    POS("xx1", xx1),
    POS("yy1", yy1),
    POS("xx1s", xx1s),
    POS("yy1s", yy1s),
    POS("xx1e", xx1e),
    POS("yy1e", yy1e),
    POS("x1add", x1add),
    MS("x1addt", x1addt),
    POS("y1add", y1add),
    MS("y1addt", y1addt),
    MS("time1_dur", time1_dur),
    MS("time1_still", time1_still),
    MS("time1_fade", time1_fade),
    SRC_U8(S, "int1_lin", int1_lin, SRC_LO, SRC_HI),
    SRC_PIC(S, "pic2", pic2, NAME_FIRST, "Alfapic: image2 %s not found"),
    POS("x2", x2),
    POS("y2", y2),
    POS("xx2", xx2),
    POS("yy2", yy2),
    POS("xx2s", xx2s),
    POS("yy2s", yy2s),
    POS("xx2e", xx2e),
    POS("yy2e", yy2e),
    POS("x2add", x2add),
    MS("x2addt", x2addt),
    POS("y2add", y2add),
    MS("y2addt", y2addt),
    MS("time2_dur", time2_dur),
    MS("time2_still", time2_still),
    MS("time2_fade", time2_fade),
    SRC_U8(S, "int2_lin", int2_lin, SRC_LO, SRC_HI),
    SRC_I32(S, "alfa1", alfa1, 0, 255),
    SRC_I32(S, "alfa2", alfa2, 0, 255),
    SRC_I32_SFX(S, "roto1_time", roto1_time, 0, SRC_MS_HI, "s"),
    ANGLE("roto1_angle", roto1_angle),
    SRC_I32_SFX(S, "roto1_angle_add", roto1_angle_add, 0, SRC_MS_HI, "s"),
    ANGLE("roto1_time_angle", roto1_time_angle),
    SCALE("roto1_scale", roto1_scale),
    SRC_I32_SFX(S, "roto2_time", roto2_time, 0, SRC_MS_HI, "s"),
    ANGLE("roto2_angle", roto2_angle),
    SRC_I32_SFX(S, "roto2_angle_add", roto2_angle_add, 0, SRC_MS_HI, "s"),
    ANGLE("roto2_time_angle", roto2_time_angle),
    SCALE("roto2_scale", roto2_scale),
    SRC_PIC_ALIAS(S, "pic", pic1, NAME_FIRST, "Alfapic: image1 %s not found"),
};
#undef NAME_FIRST
#undef POS
#undef MS
#undef ANGLE
#undef SCALE
#undef S

// Loading and saving both go through this one table, and the count comes from the array, so a new
// row is picked up by both without another change.
const src_line_table alfapic_lines = {alfapic_rows, (int32_t)(sizeof alfapic_rows / sizeof alfapic_rows[0]),
                                      &alfapic_pics};

// Clears the whole state first, so a field not set below starts at 0, the two path start times and
// the mix level included. A new field whose default is not 0 must be set after the memset.
static void reset(alfapic_state* st)
{
    memset(st, 0, sizeof *st);
    st->alfa1 = st->alfa2 = 255;
    // At 1/102.4 a unit, 102 is a scale of about 0.996, the nearest whole value below full size.
    st->roto1_scale = st->roto2_scale = 102;
    st->int1_lin = st->int2_lin = 1;
    st->on1 = st->on2 = 1;
}

static void input(alfapic_state* st, const module_ctx* ctx)
{
    // Z and X step the blend field. A line may load it with a value up to 255, beyond the ten
    // modes; X brings such a value back into range, as (200 + 1) % 10 gives 1.
    pic_blend_keys(&alfapic_pics, src_key_down(ctx), &st->pic1, &st->pic2, &st->blend);
}

// A loaded move time restarts its path.
static void load_line(alfapic_state* st, const char* line)
{
    // The returned row tells which field the line set; null means there is nothing to follow up.
    const src_line* row = src_lines_load(&alfapic_lines, st, line);
    if (!row)
        return;
    // The row is known by the offset of its field, not by its key or its place in the table, so
    // rows can be renamed or reordered without touching this test. Each path has its own start
    // time, so loading time1_dur leaves the second path running.
    if (row->offset == offsetof(alfapic_state, time1_dur))
        st->start1 = engine_time_ms;
    else if (row->offset == offsetof(alfapic_state, time2_dur))
        st->start2 = engine_time_ms;
}

// Carries out one host command. The instance can be null, so the commands that need it test it
// first and otherwise do nothing, while the list, reset and panel commands run without one.
void src_alfapic_proc(uint8_t cmd, module_ctx* ctx)
{
    alfapic_state* st = src_instance<alfapic_state>(ctx);
    // The cache source name is the module name the host passes.
    const char* source = ctx->name ? ctx->name : "alfapic";
    switch (cmd) {
    // The list is read under the same source name that MOD_CMD_INIT_DONE later passes to
    // src_pics_gather, so both steps must keep using the one variable.
    case MOD_CMD_INIT:
        src_pics_load_list(&alfapic_pics, &alfapic_list_rules, "alfapic\\list.txt", source);
        break;
    // Resets alfapic_block itself rather than st, so the defaults are set even when the context
    // has no instance.
    case MOD_CMD_RESET:
        reset(&alfapic_block);
        break;
    case MOD_CMD_INPUT:
        if (st)
            input(st, ctx);
        break;
    case MOD_CMD_RENDER:
        // A render needs both the instance and a target frame; without either one nothing is
        // drawn.
        if (st && ctx->target)
            alfapic_render(st, ctx->slot, ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&alfapic_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        // Goes through load_line rather than straight to src_lines_load, as a move time must also
        // set its path's start time.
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
    // Reached after every command, unknown ones included, because each case breaks out of the
    // switch; a case that returned early would skip the report.
    src_report(ctx, alfapic_block);
}
