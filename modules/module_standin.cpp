// Stand-in: answers the protocol for every row whose module is not built yet.
// It loads, keeps a small empty state and renders a black layer.
#include "modules/module_standin.h"

#include <cstring>

#include "gfx/gfx_fill.h"

static uint8_t standin_state[16];

void mod_standin_proc(uint8_t cmd, module_ctx* ctx)
{
    if (cmd == MOD_CMD_RESET)
        memset(standin_state, 0, sizeof standin_state);
    if (cmd == MOD_CMD_RENDER && ctx->target && *ctx->target)
        gfx_clear(*ctx->target);
    ctx->state_block = standin_state;
    ctx->state_size = (int32_t)sizeof standin_state;
}
