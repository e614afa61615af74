// The picblock source's entry: its buffers and mask, defaults, keys and
// parameter lines.
#include "sources/pictures1/src_picblock.h"

#include <cstdlib>
#include <cstring>

#include "config/picture_load.h"
#include "gfx/gfx_fill.h"
#include "sources/frame/src_frame.h"

// Routes the module commands for the collage of blocks to the work behind them. Start-up loads the
// mask and makes the buffers, a later command gathers the picture list, and reset fills the static
// block with defaults. Input, render, save and load work on the instance found through the
// context. The list, buffers and mask are shared by all instances.
picblock_state picblock_block;
src_pic_list picblock_pics;
// A block's picture only borrows the pixels of its slot's buffer. The render compares the two
// pointers to tell whether the block was cut in this slot.
picture picblock_buffers[PICBLOCK_BUFFERS];
picture picblock_mask;

#define S picblock_state
#define LAYERS SRC_PIC_LAYERS
// Saved in this order. Divisors and periods load at their panel minimum or
// above: the render divides by v3, v4, v9 and v11, and scales into blocks of
// v1 x v2 at the least.
static const src_line picblock_rows[] = {
    SRC_PIC(S, "photo", photo, LAYERS, "Picblock: image %s not found"),
    SRC_I32(S, "v1", v1, 1, 100000),
    SRC_I32(S, "v2", v2, 1, 100000),
    SRC_I32(S, "v3", v3, 1, 100000),
    SRC_I32(S, "v4", v4, 1, 100000),
    SRC_I32(S, "v5", v5, 0, 100000),
    SRC_I32(S, "v6", v6, 0, 100000),
    SRC_I32(S, "v7", v7, 0, 100000),
    SRC_I32(S, "v8", v8, 0, 100000),
    SRC_I32(S, "v9", v9, 1, 100000),
    SRC_I32(S, "v10", v10, 0, 100000),
    SRC_I32(S, "v11", v11, 1, 100000),
    SRC_I32(S, "v12", v12, 0, 100000),
    SRC_U8(S, "overlay", overlay, 0, 1),
    SRC_U8(S, "keep_bg", keep_bg, 0, 1),
    SRC_U8(S, "clear_bg", clear_bg, 0, 1),
    SRC_U8(S, "shad", shad, 0, 1),
    SRC_U8(S, "shad_dir", shad_dir, 0, 1),
    SRC_U8(S, "round", round, 0, 1),
    SRC_U8(S, "fade_pic", fade_pic, 0, 1),
    SRC_U8(S, "col_r", col_r, 0, 255),
    SRC_U8(S, "col_g", col_g, 0, 255),
    SRC_U8(S, "col_b", col_b, 0, 255),
};
#undef LAYERS
#undef S

const src_line_table picblock_lines = {picblock_rows, (int32_t)(sizeof picblock_rows / sizeof picblock_rows[0]),
                                       &picblock_pics};

// Round blocks are cut 320 x 320, so the mask must cover that on both sides: 400 x 300 fails. A
// cleared mask fails too, having no pixels.
int picblock_mask_usable()
{
    return picblock_mask.kind == PIC_8BIT && picblock_mask.pixels && picblock_mask.width >= PICBLOCK_ROUND_SIDE &&
           picblock_mask.height >= PICBLOCK_ROUND_SIDE;
}

// Buffers that already have pixels are kept, so a repeated start-up leaves valid the pointers that
// blocks hold into them.
static void init()
{
    // A second start-up loads the mask anew. A missing or unusable mask
    // leaves round blocks opaque.
    dpack_picture_free(&picblock_mask);
    free(picblock_mask.palette_planes);
    free(picblock_mask.palette_rgb);
    // Clearing drops the freed pointers, so they can't be used or freed again if the load brings
    // no new picture.
    picblock_mask = picture{};
    dpack_load_picture("picblock\\round.tga", &picblock_mask, -1, -1);
    for (picture& b : picblock_buffers)
        if (!b.pixels)
            gfx_pic_create32(&b, PICBLOCK_BUFFER_SIDE, PICBLOCK_BUFFER_SIDE);
}

// Works on the static block, not on an instance from the context. Zeroing it leaks nothing, since
// its block picture doesn't own its pixels.
static void reset(int32_t slot)
{
    picblock_state* st = &picblock_block;
    memset(st, 0, sizeof *st);
    // Engine time divided by the period doesn't give -1 for times from 0 up, so the next render
    // cuts a block.
    st->block_step = -1;
    // Widths come out as 20 + rand % 20, so 20 to 39, and heights as 60 to 119.
    st->v1 = 20;
    st->v2 = 60;
    st->v3 = 20;
    st->v4 = 60;
    // A block 30 wide is scaled down from a region of 30 + 160 = 190 pixels, or the picture's
    // width less one if that is smaller.
    st->v5 = 160;
    st->v6 = 120;
    st->v9 = 1;
    // With v12 at 32 the pulse adds 0 to 32, which the clamp to 255 hides at this base. At a base
    // of 200 it would run from 200 to 232.
    st->v10 = 255;
    st->v11 = 200;
    st->v12 = 32;
    st->keep_bg = 1;
    st->col_r = st->col_g = st->col_b = 255;
    uint32_t** scratch = src_scratch_frame(slot);
    if (scratch && *scratch)
        gfx_clear(*scratch);
}

void src_picblock_proc(uint8_t cmd, module_ctx* ctx)
{
    picblock_state* st = src_instance<picblock_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        init();
        break;
    case MOD_CMD_RESET:
        reset(ctx->slot);
        break;
    case MOD_CMD_INPUT:
        if (st)
            src_pics_keys(&picblock_pics, src_key_down(ctx), &st->photo, nullptr);
        break;
    case MOD_CMD_RENDER:
        // The render gets the frame itself, not the pointer to it, so it can't exchange the frame.
        if (st && ctx->target && *ctx->target)
            picblock_render(st, ctx->slot, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&picblock_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            src_lines_load(&picblock_lines, st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        picblock_build_panels(ctx);
        break;
    // Has to come before the first panel build, which takes the picture number's upper limit from
    // the list's count.
    case MOD_CMD_INIT_DONE:
        src_pics_gather(&picblock_pics, "picblock", nullptr);
        break;
    case MOD_CMD_PICTURE_ADDED:
        src_pics_added(&picblock_pics, ctx);
        break;
    default:
        break;
    }
    src_report(ctx, picblock_block);
}
