/*
 * Fills a frame with a single colour made from three levels. Keys, sliders and loaded lines change
 * the levels through shared helpers, and the render packs them into a colour on each call, so a
 * change shows in the next frame rendered.
 */
#include "sources/generative/src_black.h"

#include <cstring>

#include "gfx/gfx_fill.h"
#include "sources/frame/src_frame.h"

black_state black_block;

static const src_line black_rows[] = {SRC_LEVEL_LINES(black_state, levels)};
const src_line_table black_lines = {black_rows, (int32_t)(sizeof black_rows / sizeof black_rows[0]), nullptr};

void black_render(black_state* st, uint32_t* frame)
{
    uint32_t c = src_levels_colour(&st->levels);
    // A packed value of 0 means all three levels are 0, so clearing is enough.
    if (c == 0) {
        gfx_clear(frame);
        return;
    }
    // Unpacks from the high byte down: 0x204080 gives 32, 64, 128.
    const uint8_t rgb[3] = {(uint8_t)(c >> 16), (uint8_t)(c >> 8), (uint8_t)c};
    gfx_fill(frame, rgb);
}

static src_panel_slider black_sliders[] = {SRC_LEVEL_SLIDERS(black_block.levels)};
static src_panels black_panels;

void src_black_proc(uint8_t cmd, module_ctx* ctx)
{
    black_state* st = src_instance<black_state>(ctx);
    switch (cmd) {
    case MOD_CMD_RESET:
        // Zeroed levels make the source start out black.
        memset(&black_block, 0, sizeof black_block);
        break;
    case MOD_CMD_INPUT:
        if (st)
            src_levels_input(ctx, &st->levels);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            black_render(st, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&black_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            src_lines_load(&black_lines, st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        // The null and 0 say that this panel has sliders but no further elements.
        src_panel_build(&black_panels, "BLACK", black_sliders,
                        (int32_t)(sizeof black_sliders / sizeof black_sliders[0]), nullptr, 0, ctx);
        break;
    default:
        break;
    }
    src_report(ctx, black_block);
}
