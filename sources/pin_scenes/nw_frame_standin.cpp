// Stand-ins for the tick and the render until they are built: the tick
// moves nothing and the render clears the slot's frame.
#include "gfx/gfx_fill.h"
#include "sources/pin_scenes/nw_frame.h"

void nw_tick(nw_state*, uint8_t)
{
}

void nw_render(module_ctx* ctx)
{
    if (ctx->target && *ctx->target)
        gfx_clear(*ctx->target);
}
