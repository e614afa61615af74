/*
 * Answers module commands for a movie source that has no player. Init asks for one, and the zero
 * answer sets init_failed; reset restores the state block, and render only clears the target to
 * black.
 */
#include "sources/video/swfplay/src_swfplay.h"

#include "app/engine_state.h"
#include "app/log.h"
#include "gfx/gfx_fill.h"
#include "sources/frame/src_frame.h"
#include "sources/video/swfplay/flashlib.h"

swfplay_state swfplay_block;

static void reset()
{
    swfplay_block = swfplay_state{};
    swfplay_block.movie = -1;
    swfplay_block.zoom = 200;
    // Starts equal to zoom, so the two agree after a reset.
    swfplay_block.zoom_applied = 200;
    swfplay_block.bank = 1;
}

void src_swfplay_proc(uint8_t cmd, module_ctx* ctx)
{
    switch (cmd) {
    case MOD_CMD_INIT:
        if (!flashlib_create(SWFPLAY_PLAYER_VERSION, frame_width, frame_height, nullptr)) {
            log_msg("! ERROR ! can't init flash replay plugin");
            ctx->init_failed = 1;
        }
        break;
    case MOD_CMD_RESET:
        reset();
        break;
    case MOD_CMD_RENDER:
        // No movie is ever loaded: the slot shows black.
        if (ctx->target && *ctx->target)
            gfx_clear(*ctx->target);
        break;
    default:
        break;
    }
    src_report(ctx, swfplay_block);
}
