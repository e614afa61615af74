// Stand-in for the tq-3d drawing until it is built: the frame is cleared.
#include <cstring>

#include "app/engine_state.h"
#include "sources/view3d/tq_3d_render.h"

void tq_3d_render(module_ctx* ctx)
{
    if (ctx && ctx->target && *ctx->target)
        memset(*ctx->target, 0, engine_frame_pixels() * 4);
}
